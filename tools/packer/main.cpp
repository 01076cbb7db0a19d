// The content packer: checks every XML source under a folder and writes it, scrambled with
// the game's key, as "<name>.dat" under the package folder (".xml" unchanged in a build with
// plain documents). Outputs whose source is gone are removed, so the package always
// matches the sources.
//
//   packer <source folder> <package folder>
//
// A source that is not well-formed fails the run with "file:line:column: error: message".
#include "data/Scramble.h"
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool readFile(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

void lineAndColumn(const std::string& text, size_t offset, size_t& line, size_t& column) {
    line = 1;
    column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

// Written next to the target and renamed over it, so a failed run never leaves half a file.
bool writeIfChanged(const fs::path& p, const std::string& bytes) {
    std::string old;
    if (readFile(p, old) && old == bytes) return true;
    fs::path tmp = p;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(tmp, p, ec);
    return !ec;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: packer <source folder> <package folder>\n");
        return 2;
    }
    const fs::path src = argv[1];
    const fs::path dst = argv[2];
    std::error_code ec;
    if (!fs::is_directory(src, ec)) {
        std::fprintf(stderr, "%s: error: not a folder\n", src.string().c_str());
        return 1;
    }
    fs::create_directories(dst, ec);

    std::vector<fs::path> sources;
    for (auto it = fs::recursive_directory_iterator(src, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".xml") sources.push_back(it->path());
    if (ec) {
        std::fprintf(stderr, "%s: error: %s\n", src.string().c_str(), ec.message().c_str());
        return 1;
    }
    std::sort(sources.begin(), sources.end());

    int errors = 0;
    std::set<fs::path> written;
    for (const fs::path& p : sources) {
        std::string text;
        if (!readFile(p, text)) {
            std::fprintf(stderr, "%s: error: cannot be read\n", p.string().c_str());
            ++errors;
            continue;
        }
        pugi::xml_document doc;
        pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size());
        if (!r || !doc.document_element()) {
            size_t line, column;
            lineAndColumn(text, size_t(r.offset), line, column);
            std::fprintf(stderr, "%s:%zu:%zu: error: %s\n", p.string().c_str(), line, column,
                         r ? "no document element" : r.description());
            ++errors;
            continue;
        }
        fs::path out = dst / fs::relative(p, src);
        out.replace_extension(scramble::suffix());
        fs::create_directories(out.parent_path(), ec);
        if (!scramble::kPlainXml) scramble::apply(reinterpret_cast<uint8_t*>(&text[0]), text.size());
        if (!writeIfChanged(out, text)) {
            std::fprintf(stderr, "%s: error: cannot be written\n", out.string().c_str());
            ++errors;
            continue;
        }
        written.insert(out);
    }

    // Documents whose source was removed or renamed.
    std::vector<fs::path> stale;
    for (auto it = fs::recursive_directory_iterator(dst, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == scramble::suffix() &&
            !written.count(it->path()))
            stale.push_back(it->path());
    if (errors == 0)
        for (const fs::path& p : stale)
            fs::remove(p, ec);

    if (errors) {
        std::fprintf(stderr, "packer: %d document(s) failed\n", errors);
        return 1;
    }
    std::printf("packer: %zu document(s) in %s\n", written.size(), dst.string().c_str());
    return 0;
}
