#pragma once
// Files of the game: the package's configuration documents ("Xml/" + name + ".dat",
// scrambled, with "-ipad" variants for wide screens) and the player's files in the
// writable directory (base path + ".dat", scrambled).
//
// Player files are replaced atomically: the new text goes to "<name>.dat.tmp" and is synced;
// the old file is hard-linked (or copied) to "<name>.dat.bak", and then the new file is
// renamed over the main name, so the main name always holds a whole document. A file that
// was read whole but does not unscramble or parse is moved aside to "<name>.dat.corrupt"
// (the last kKeptCorrupt such copies are kept, the newest without a number, older ones as
// ".corrupt.1", ".corrupt.2", ...) and the backup is read in its place. A file that exists
// but cannot be read now (an open or read error, not a regular file) is left alone and no
// save replaces it until a later read of it succeeds.
#include "data/Xml.h"
#include <cstddef>
#include <cstdint>
#include <string>

class FS {
public:
    // Largest file read; anything bigger counts as broken.
    static constexpr size_t kMaxFileSize = 16u << 20;
    // Quarantined copies kept per player file.
    static constexpr int kKeptCorrupt = 3;

    // What a player file read found.
    enum class Load {
        Ok,         // the main file
        FromBackup, // the main file was missing or broken; the backup was read
        Missing,    // neither file exists
        Broken,     // neither holds a document (broken ones are quarantined)
        Unreadable, // a file exists but cannot be read now; saves over it are refused
    };

    // A package document: the "-ipad" variant first when processXmlPath makes one, then
    // the plain name. Absent when neither reads and parses. The caller owns the result.
    static XmlNode parseXmlFile(const std::string& name);
    // name + "-ipad" when the frame is wider than 480 pixels, else name.
    static std::string processXmlPath(const std::string& name);
    // Through the search paths, with the missing-file notice off; true when the file reads.
    static bool fileExistsAtPath(const std::string& path);

    // Player files; path is the base path without suffix, e.g. writable path + "cfg".
    // True when the file (or its backup) reads.
    static bool xmlFileExists(const std::string& path);
    // Serialises, scrambles and replaces the file atomically; false when nothing was
    // written (no document, folder missing or read-only, disk full, the file on disk could
    // not be read), and then the old file is left as it was.
    static bool encodeXmlFile(const std::string& path, XmlNode root);
    // The document of path + ".dat", or of its backup when the main file is missing or
    // broken; absent when neither reads. With rootName, a top element of another name
    // counts as broken. The caller owns the result (xml_free). status, when given, says
    // what was found.
    static XmlNode decodeXmlFile(const std::string& path, const char* rootName = nullptr,
                                 Load* status = nullptr);
    // True while saves to path are refused because its file could not be read.
    static bool isSaveRefused(const std::string& path);
    // Saves that returned false since start (for the summary at exit).
    static int failedSaves();

    // A scrambled file by its absolute path (the downloaded game data). An unreadable file
    // gives a document without elements. Never absent; the caller owns the result.
    static XmlNode parseGameDataXml(const std::string& fullPath);

    // The scrambling, in place; nothing for null bytes.
    static void xorData(void* bytes, size_t length);
    // Unscrambles a copy of the bytes (unless files are plain) and parses it.
    static XmlNode parseScrambled(const void* data, size_t length);
    // ".dat", or ".xml" in a build with plain documents.
    static const char* suffix();
};
