#include "document/DocTestSupport.h"

#include "common/ScopedProfileValue.h"
#include "core/XmlHelpers.h"
#include "document/Integrity.h"

#include <QFileInfo>

namespace {

QByteArray Estimate(const QByteArray &tree)
{
    return "<data_file type=\"standart\"><general/>" + tree + "</data_file>";
}

struct OrderCase
{
    const char *what;
    const char *tree;
    bool ok;
    std::vector<const char *> problems;
};

class OrderIntegrity : public ::testing::TestWithParam<OrderCase>
{
};

// Remembers what the check showed in its progress.
class RecordingProgress : public CSilentProgress
{
public:
    struct Seen
    {
        QString text;
        int upper = -1;
        int lastPos = -1;
    };
    explicit RecordingProgress(Seen &seen) : m_seen(seen) {}
    void SetText(const QString &text) override { m_seen.text = text; }
    void SetRange(int lower, int upper, int step) override
    {
        CSilentProgress::SetRange(lower, upper, step);
        m_seen.upper = upper;
    }
    int SetPos(int pos) override
    {
        m_seen.lastPos = pos;
        return CSilentProgress::SetPos(pos);
    }

private:
    Seen &m_seen;
};

class ProgressState : public ScopedAppState
{
public:
    std::unique_ptr<IProgress> CreateProgress(const QString &) override
    {
        ++created;
        return std::make_unique<RecordingProgress>(seen);
    }
    RecordingProgress::Seen seen;
    int created = 0;
};

} // namespace

TEST_P(OrderIntegrity, ReportsEveryBreachOfTheOrderRule)
{
    const OrderCase c = GetParam();
    XmlDocPtr dom = MakeXmlDoc();
    ASSERT_TRUE(XmlLoadXml(dom.get(), Estimate(c.tree)));
    int counter = 0;
    QStringList problems;
    EXPECT_EQ(CheckOrderIntegrity(XmlSelectNode(*dom, "//data_file"), nullptr, counter, problems), c.ok);
    QStringList expected;
    for (const char *p : c.problems)
        expected << QString::fromUtf8(p);
    EXPECT_EQ(problems, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Trees, OrderIntegrity,
    ::testing::Values(
        OrderCase{"no_items", "", true, {}},
        OrderCase{"correct_tree",
                  "<item order='1' name='B'/><item order='0' name='A'><item order='0' name='A1'>"
                  "<subitem order='1' name='r2'/><subitem order='0' name='r1'/></item></item>",
                  true,
                  {}},
        OrderCase{"duplicate",
                  "<item order='0' name='A'/><item order='1' name='B'/><item order='1' name='C'/>",
                  false,
                  {"C [Duplicate Order]"}},
        OrderCase{"beyond_count", "<item order='0' name='A'/><item order='5' name='B'/>", false, {"B [Order > Count]"}},
        OrderCase{"equal_to_count_and_negative",
                  "<item order='2' name='A'/><item order='-1' name='B'/>",
                  false,
                  {"A [Order > Count]", "B [Order > Count]"}},
        OrderCase{"missing", "<item name='A'/><item order='0' name='B'/>", false, {"A [No Order]"}},
        // Orders are read as integers are everywhere: the leading digits count.
        OrderCase{"leading_integer", "<item order='1st' name='A'/><item order='0' name='B'/>", true, {}},
        OrderCase{"deep_problem_first_item",
                  "<item order='0' name='A'><item order='0' name='A1'><subitem order='0' name='r1'/>"
                  "<subitem order='0' name='r2'/><subitem name='r3'/></item></item><item order='1' name='B'/>",
                  false,
                  {"r2 [Detail Duplicate Order]", "r3 [Detail No Order]"}},
        OrderCase{"subitem_beyond_count",
                  "<item order='0' name='A'><subitem order='1' name='r1'/></item>",
                  false,
                  {"r1 [Detail Order > Count]"}},
        // A misplaced item is reported once; its own subtree is not looked into.
        OrderCase{"misplaced_item_not_descended",
                  "<item order='3' name='A'><item name='A1'/></item>",
                  false,
                  {"A [Order > Count]"}}),
    [](const ::testing::TestParamInfo<OrderCase> &info) { return std::string(info.param.what); });

TEST(Integrity, ReportShowsTheFirstTenProblemsAndNeverChangesTheDocument)
{
    QByteArray tree;
    for (int i = 0; i < 12; ++i)
        tree += QStringLiteral("<item name='Darbs %1'/>").arg(i + 1).toUtf8();
    auto doc = DocFromXml(Estimate(tree));
    ASSERT_TRUE(doc);
    const QByteArray before = XmlToUtf8(*doc->GetDom());
    ProgressState state;
    CScriptedMessages messages;

    EXPECT_FALSE(CheckIntegrity(doc.get(), true, true, true));
    ASSERT_EQ(messages.Count(), 1);
    QString expected = "Tāmes dokumentā ir konstatētas datu integritātes kļūdas.\n"
                       "Lūdzam nekavējoties sazināties ar datorprogrammas izstrādātaju!\r\n";
    for (int i = 0; i < 10; ++i)
        expected += QStringLiteral("\r\nDarbs %1 [No Order]").arg(i + 1);
    expected += "\r\n...";
    EXPECT_EQ(messages.LastText(), expected);
    EXPECT_EQ(messages.Messages().back().type & MB_ICONMASK, unsigned(MB_ICONWARNING));
    EXPECT_EQ(XmlToUtf8(*doc->GetDom()), before);
    EXPECT_EQ(state.seen.text, QString("Pārbaudu datu integritāti..."));
    EXPECT_EQ(state.seen.upper, doc->GetNodeCacheCount());
    EXPECT_EQ(state.seen.lastPos, 11);

    // Without the report flag nothing is shown; without progress none is made.
    EXPECT_FALSE(CheckIntegrity(doc.get(), true, false, false));
    EXPECT_EQ(messages.Count(), 1);
    EXPECT_EQ(state.created, 1);

    auto clean = DocFromXml(Estimate("<item order='0' name='A'/>"));
    ASSERT_TRUE(clean);
    EXPECT_TRUE(CheckIntegrity(clean.get(), false, true, false));
    EXPECT_EQ(messages.Count(), 1);
    EXPECT_TRUE(CheckIntegrity(clean.get(), true, true, false));
    ASSERT_EQ(messages.Count(), 2);
    EXPECT_EQ(messages.LastText(), QString("Datu integritātes kļūdas netika atrastas."));

    // A document without data_file has nothing to check.
    auto other = DocFromXml("<settings><item name='x'/></settings>");
    ASSERT_TRUE(other);
    EXPECT_TRUE(CheckIntegrity(other.get(), true, true, true));
    EXPECT_TRUE(CheckIntegrity(nullptr, true, true, true));
    EXPECT_EQ(messages.Count(), 2);
}

TEST(Integrity, SaveChecksWhenTheProfileAsksAndSavesAnyway)
{
    const QString dir = MakeTestDir("integrity-save");
    auto doc = DocFromXml(Estimate("<item order='0' name='A'/><item order='0' name='B'/>"));
    ASSERT_TRUE(doc);
    CTestView view;
    doc->AddView(&view);
    CScriptedMessages messages;

    ASSERT_TRUE(doc->OnSaveDocument(dir + "/a.vrv"));
    ASSERT_EQ(messages.Count(), 1);
    EXPECT_TRUE(messages.LastText().endsWith("\r\n\r\nB [Duplicate Order]"));
    EXPECT_TRUE(QFileInfo::exists(dir + "/a.vrv"));

    {
        ScopedProfileValue unchecked("opt_integrity", 0);
        EXPECT_TRUE(doc->OnSaveDocument(dir + "/b.vrv"));
    }
    EXPECT_EQ(messages.Count(), 1);
    EXPECT_TRUE(QFileInfo::exists(dir + "/b.vrv"));
}
