/*
 * Tests filling a combo box from two attributes of a node and storing its state back. On load, the
 * data attribute picks the entry whose item data matches, and the text attribute fills the edit
 * field when no entry fits. On store, the current entry's data and text are written, or the data
 * attribute is removed when nothing is selected.
 */
#include "common/TestSupport.h"
#include "core/XmlHelpers.h"
#include "core/gui/XmlWidgets.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace {
XmlDocPtr Parse(const char *xml)
{
    XmlDocPtr doc = MakeXmlDoc();
    EXPECT_TRUE(XmlLoadXml(doc.get(), QByteArray(xml)));
    return doc;
}

// Item data 64, 32 and 128 sit at indices 0, 1 and 2, and the cases look entries up by this data.
void Fill(QComboBox &combo)
{
    combo.addItem("Materiāli", 64);
    combo.addItem("Darbs", 32);
    combo.addItem("Mehānismi", 128);
}
} // namespace

TEST(XmlCombo, LoadSelectsByDataElseShowsTheText)
{
    XmlDocPtr doc = Parse("<r><a kind='128' label='Mehānismi'/><b label='Cits'/><c kind='7' label='Brīvs'/></r>");
    struct Case {
        const char *node;
        int defaultValue;
        bool noDefault;
        int index;
        const char *editText;
    } cases[] = {
        {"a", 32, false, 2, "Mehānismi"}, // by data
        {"b", 32, false, 1, "Darbs"},     // absent: the default
        {"b", 32, true, -1, "Cits"},      // absent, no default: the text
        {"c", 32, false, -1, "Brīvs"},    // no entry has the data
    };
    // Each case starts at index 0, so a load that selects nothing shows as -1. For example, b has
    // no kind: with default 32, index 1 is chosen, but with noDefault the label "Cits" is shown
    // instead.
    for (const Case &c : cases) {
        QComboBox combo;
        combo.setEditable(true);
        Fill(combo);
        combo.setCurrentIndex(0);
        XmlLoadCombo(XmlSelectFirst(*doc, QByteArray(QByteArray("//") + c.node).constData()), "label", "kind", &combo,
                     c.defaultValue, c.noDefault);
        EXPECT_EQ(combo.currentIndex(), c.index) << c.node;
        EXPECT_EQ(combo.currentText(), QString::fromUtf8(c.editText)) << c.node;
    }
}

TEST(XmlCombo, StoreWritesSelectionOrRemovesDataWithoutMarking)
{
    ScopedAppState state;
    XmlDocPtr doc = Parse("<r><a kind='64' label='x'/></r>");
    state.SetActive(doc);
    pugi::xml_node a = XmlSelectFirst(*doc, "//a");
    QComboBox combo;
    combo.setEditable(true);
    Fill(combo);

    combo.setCurrentIndex(1);
    XmlStoreCombo(a, "label", "kind", &combo);
    EXPECT_EQ(XmlAttr(a, "kind"), QString("32"));
    EXPECT_EQ(XmlAttr(a, "label"), QString("Darbs"));
    // Both attributes changed, so there are two marks.
    EXPECT_EQ(state.MarkCount(), 2);

    state.ResetMarks();
    // With no entry selected, kind is removed; the label already reads Darbs, and nothing is
    // marked.
    combo.setCurrentIndex(-1);
    combo.setEditText("Darbs");
    XmlStoreCombo(a, "label", "kind", &combo);
    EXPECT_FALSE(a.attribute("kind"));
    EXPECT_EQ(state.MarkCount(), 0);

    InPlaceEditNotify edit;
    edit.mask = InPlaceEditNotify::MaskParam;
    edit.param = 256;
    edit.text = "Citas";
    XmlStoreListItem(a, "label", "kind", edit);
    EXPECT_EQ(XmlAttr(a, "kind"), QString("256"));
    EXPECT_EQ(XmlAttr(a, "label"), QString("Citas"));
    edit.mask = 0;
    // Mask 0 carries no param, so kind is removed; the null text name leaves label as it was.
    XmlStoreListItem(a, nullptr, "kind", edit);
    EXPECT_FALSE(a.attribute("kind"));
}
