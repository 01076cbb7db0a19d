#pragma once
// XML documents a test parses, freed with its fixture (or earlier, by freeDocs, where
// something that points into them must go first).
#include "data/Xml.h"
#include <string>
#include <vector>

class TestDocs {
public:
    TestDocs() = default;
    TestDocs(const TestDocs&) = delete;
    TestDocs& operator=(const TestDocs&) = delete;
    virtual ~TestDocs() { freeDocs(); }

    // A document of the fixtures folder (tests/fixtures/ + rel); null when it cannot be read.
    XmlNode fixture(const std::string& rel) {
        return keep(xml_parse_file((std::string(BH_FIXTURES_DIR) + "/" + rel).c_str()));
    }
    // A document parsed from text; null when it is no XML.
    XmlNode parse(const std::string& text) { return keep(xml_parse_buffer(text.data(), text.size())); }
    // Takes a document the test built itself.
    XmlNode keep(XmlNode doc) {
        if (doc) docs_.push_back(doc);
        return doc;
    }
    void freeDocs() {
        for (XmlNode d : docs_)
            xml_free(d);
        docs_.clear();
    }

private:
    std::vector<XmlNode> docs_;
};
