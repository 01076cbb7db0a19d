/*
 * Gives the host the address to download the game data from, provided the address check lets it
 * through, and reads the values back from a fixed path. Reading does not wait for a download: it
 * uses the file that is on disk at that moment.
 */
#include "shop/ServerData.h"
#include "base/CALog.h"
#include "base/HostCalls.h"
#include "data/FS.h"
#include "data/Xml.h"
#include "files/FileUtils.h"
#include "shop/ServerAddress.h"

std::string gameDataAddress() {
    return getItemsServerUrl() + "/Brambles1.5/gameData.dat";
}

void updateServerData() {
    std::string address = gameDataAddress();
    if (!isAllowedServerAddress(address)) {
        CALog("game data: address refused");
        return;
    }
    jupdateServerData(address.c_str());
}

std::string serverDataPath() {
    std::string w = eng::FileUtils::instance().getWritablePath();
    // The writable directory ends in "files/"; the file sits beside it.
    w = w.size() >= 6 ? w.substr(0, w.size() - 6) : std::string();
    // With the writable directory "/a/files/" this gives "/a/gameData.dat"; a path shorter than
    // six characters gives the bare file name.
    return w + "gameData.dat";
}

ServerData getServerData() {
    CALog("getServerData");
    ServerData d;
    std::string path = serverDataPath();
    if (!FS::fileExistsAtPath(path)) return d;
    CALog("Server data Exists At Path");
    XmlNode root = FS::parseGameDataXml(path);
    if (XmlNode e = xml_child(root, "TwistTime")) {
        d.twistTime = xml_txt_int(e, 600);
        CALog("imeBetweenTwists %d", d.twistTime);
    }
    if (XmlNode e = xml_child(root, "TwistHero")) {
        d.twistHero = xml_txt_int(e, 120);
        CALog("TwistHero %d", d.twistHero);
    }
    xml_free(root);
    return d;
}
