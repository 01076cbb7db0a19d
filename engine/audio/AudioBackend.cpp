#include "audio/AudioBackend.h"

namespace eng {

unsigned AudioBackend::newEffectId() {
    static unsigned next = 0;
    if (++next == 0) ++next; // 0 means "could not play"
    return next;
}

} // namespace eng
