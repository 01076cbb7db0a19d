/*
 * Checks the profile first, so repeated calls after login do nothing.
 */
#include "progress/SocialAuth.h"
#include "progress/Profile.h"

void socialAuth() {
    Profile* p = Profile::getInstance();
    if (!p->isAuth()) p->processAuth("bramble");
}
