// Navigation, building, serialising and parsing documents through the xml_ layer.
#include "DataTest.h"
#include <cstring>

// Checks the xml_ functions on small documents held in memory, plus one read from disk. A test
// parses text or builds a tree, takes its root as an XmlNode, inspects it through the navigation
// and reader calls, and ends by releasing the tree. The walk helpers turn a traversal into one
// string, so order, names and a missing element show up in a single comparison. Absent elements
// are passed on purpose, because callers chain lookups without testing them.
class XmlTree : public DataTest {
protected:
    // The size is passed along with the pointer, so a text with a NUL inside reaches the parser
    // whole. The caller owns the result and releases it with xml_free.
    XmlNode parse(const std::string& text) { return xml_parse_buffer(text.data(), text.size()); }
    // The names met by a walk, joined with ';'.
    static std::string walk(XmlNode first, XmlNode (*step)(XmlNode)) {
        std::string out;
        // The step function decides which order is tested, and a null from it ends the walk. An
        // element A with i='1' adds "A1;".
        for (XmlNode n = first; n; n = step(n))
            out += xml_name(n)->str() + xml_attr_str(n, "i") + ";";
        return out;
    }
    static std::string walkNames(XmlNode parent) {
        std::string out;
        for (XmlNode n = xml_child_first(parent); n; n = xml_ordered(n))
            out += xml_name(n)->str() + ";";
        return out;
    }
};

TEST_F(XmlTree, NavigationFollowsChainsGroupsAndDocumentOrder) {
    XmlNode root = parse("<?xml version='1.0'?><r><!-- c --><A i='1'/>text<B i='1'/><A i='2'/><?A pi?><C "
                         "i='1'/><B i='2'/></r>");
    ASSERT_TRUE(xml_is_valid(root));
    // The comment, the loose text and the processing instruction are passed over; five elements
    // remain in document order.
    EXPECT_EQ(walk(xml_child_first(root), xml_ordered), "A1;B1;A2;C1;B2;");
    EXPECT_EQ(walk(xml_child(root, "A"), xml_next), "A1;A2;");
    EXPECT_EQ(walk(xml_child(root, "B"), xml_next), "B1;B2;");
    // Groups come in the order their names first appear: A, B, C.
    EXPECT_EQ(walk(xml_child_first(root), xml_sibling), "A1;B1;C1;");
    // The walk starts on the second A, then jumps to the first element of the next name, so it
    // meets B1 and not B2.
    EXPECT_EQ(walk(xml_next(xml_child(root, "A")), xml_sibling), "A2;B1;C1;");
    // The index counts from zero among elements of the same name: index 1 is the second B,
    // although it is the fifth element under the root.
    EXPECT_EQ(xml_attr_str(xml_idx(xml_child(root, "B"), 1), "i"), "2");
    EXPECT_EQ(xml_idx(xml_child(root, "B"), 0), xml_child(root, "B"));
    EXPECT_EQ(xml_idx(xml_child(root, "B"), 2), nullptr);
    EXPECT_EQ(xml_idx(xml_child(root, "B"), -1), nullptr);
    // The processing instruction named A is not an element.
    EXPECT_EQ(xml_child(root, "xml"), nullptr);

    // Everything accepts an absent element.
    EXPECT_EQ(xml_child(nullptr, "A"), nullptr);
    EXPECT_EQ(xml_child(root, nullptr), nullptr);
    EXPECT_EQ(xml_child_first(nullptr), nullptr);
    EXPECT_EQ(xml_next(nullptr), nullptr);
    EXPECT_EQ(xml_sibling(nullptr), nullptr);
    EXPECT_EQ(xml_ordered(nullptr), nullptr);
    EXPECT_EQ(xml_idx(nullptr, 0), nullptr);
    EXPECT_EQ(xml_name(nullptr), nullptr);
    EXPECT_EQ(xml_attr(nullptr, "i"), nullptr);
    EXPECT_EQ(xml_txt(nullptr), nullptr);
    xml_free(root);
}

TEST_F(XmlTree, TextsAndTheirDefaults) {
    XmlNode root = parse("<r><A><B/></A><N> 42 </N><E>&lt;a&amp;b&gt;</E><V v=''/></r>");
    XmlNode a = xml_child(root, "A");
    // An element that holds just another element still has a text, an empty one; null is kept for
    // an absent element.
    ASSERT_NE(xml_txt(a), nullptr);
    EXPECT_EQ(xml_txt(a)->str(), "");
    // The empty text reads as 0 because the element exists. The default 9 appears on the next
    // line, where the element is missing.
    EXPECT_EQ(xml_txt_int(a, 9), 0);
    EXPECT_EQ(xml_txt_int(xml_child(root, "Missing"), 9), 9);
    EXPECT_EQ(xml_txt_int(xml_child(root, "N"), 9), 42);
    EXPECT_EQ(xml_txt_str(xml_child(root, "E")), "<a&b>");
    EXPECT_EQ(xml_txt_def(nullptr, "dflt")->str(), "dflt");
    EXPECT_EQ(xml_txt_def(a, "dflt")->str(), "");
    EXPECT_EQ(xml_attr_def(a, "x", "dflt")->str(), "dflt");
    // The cast picks the overload taking a C string; the Text overload is tried two lines below
    // and hands back the very same pointer.
    EXPECT_EQ(xml_attr_def(a, "x", static_cast<const char*>(nullptr)), nullptr);
    Text* keep = Text::create("kept");
    EXPECT_EQ(xml_attr_def(a, "x", keep), keep);
    // A present but empty attribute beats the default.
    XmlNode v = xml_child(root, "V");
    EXPECT_EQ(xml_attr_int(v, "v", 5), 0);
    EXPECT_FALSE(xml_attr_bool(v, "v", true));
    EXPECT_EQ(xml_attr_float(v, "v", 2.5f), 0.f);
    EXPECT_EQ(xml_attr_double(v, "v", 2.5), 0.0);
    xml_free(root);
}

TEST_F(XmlTree, BuiltDocumentsSerialiseAndParseBack) {
    XmlNode root = xml_new("Save");
    for (const char* n : {"One", "Two", "Three"})
        xml_add_child(root, n, 0);
    xml_set_txt(xml_child(root, "Two"), "a<b & \"c\"");
    xml_set_attr(root, "level", "3");
    xml_set_attr_int(root, "level", 4); // replaces, does not duplicate
    char* text = xml_toxml(root);
    ASSERT_NE(text, nullptr);
    // In element text the quotes stay as they are while < and & are escaped, and a childless
    // element without text closes itself.
    EXPECT_STREQ(text, "<Save level=\"4\"><One/><Two>a&lt;b &amp; \"c\"</Two><Three/></Save>");

    XmlNode back = xml_parse_buffer(text, std::strlen(text));
    // Freed before the tree is read, so the checks below also need the parser to have kept its own
    // copy of the characters.
    FreeCString(text);
    EXPECT_EQ(walkNames(back), "One;Two;Three;");
    EXPECT_EQ(xml_txt_str(xml_child(back, "Two")), "a<b & \"c\"");
    EXPECT_EQ(xml_attr_int(back, "level", 0), 4);

    // Removing one element keeps the rest; removing the top element frees the document.
    xml_remove(xml_child(back, "Two"));
    EXPECT_EQ(walkNames(back), "One;Three;");
    xml_remove(back);
    xml_free(root);

    EXPECT_EQ(xml_new(nullptr), nullptr);
    EXPECT_EQ(xml_add_child(nullptr, "x", 0), nullptr);
    EXPECT_EQ(xml_toxml(nullptr), nullptr);
    xml_remove(nullptr);
    xml_free(nullptr);
}

TEST_F(XmlTree, ParseErrorsAreReportedNotFatal) {
    struct Case {
        // A std::string because one case carries a NUL: its length of 8 is 3 + 1 + 4 characters,
        // and a plain C string would end after "<r>".
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"<r><a>1</a></r>", true},
        {"<r><a>1</b></r>", false},
        {"", false},
        {"just text", false},
        {std::string("<r>\0</r>", 8), false},
        {"\xEF\xBB\xBF<r/>", true}, // a byte-order mark
    };
    for (const Case& c : cases) {
        XmlNode doc = parse(c.text);
        // Bad text still yields a document, which has to be freed like a good one; xml_is_valid
        // and xml_error tell the two apart.
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(xml_is_valid(doc), c.valid) << c.text;
        EXPECT_EQ(xml_error(doc) == nullptr, c.valid) << c.text;
        // Reading a broken document only gives defaults.
        EXPECT_EQ(xml_attr_int(xml_child(doc, "missing"), "x", 3), 3);
        xml_free(doc);
    }
    EXPECT_EQ(xml_error(nullptr), nullptr);
}

TEST_F(XmlTree, ParseFileGoesThroughTheSearchPaths) {
    writeFile("pkg/Levels/one.xml", "<Level id='7'/>");
    XmlNode doc = xml_parse_file("Levels/one.xml");
    EXPECT_EQ(xml_attr_int(doc, "id", -1), 7);
    xml_free(doc);
    // A file that cannot be found gives null, unlike text that cannot be parsed.
    EXPECT_EQ(xml_parse_file("Levels/none.xml"), nullptr);
    EXPECT_EQ(xml_parse_file(nullptr), nullptr);
}
