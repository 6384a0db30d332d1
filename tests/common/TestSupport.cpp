/*
 * Helpers shared by the tests: folders below the run's temporary root, paths of test data, a
 * document that counts change marks, an app-services scope for the active and settings documents,
 * and a text log of a document's notices. ScopedAppState creates and owns a CTestDocument only for
 * a DOM that has no owning document, and its mark counts come from that document alone.
 */
#include "common/TestSupport.h"

#include <QDir>
#include <QUuid>

extern QString g_testRootDir;

QString TestRootDir()
{
    return g_testRootDir;
}

QString MakeTestDir(const QString &name)
{
    // A name "db" becomes ".../work/db-" plus the first eight characters of a fresh UUID, so
    // repeated calls with one name get separate folders.
    const QString path = g_testRootDir + QStringLiteral("/work/") + name + QLatin1Char('-') +
                         QUuid::createUuid().toString(QUuid::Id128).left(8);
    QDir().mkpath(path);
    return path;
}

extern const char *velm_test_data_dir;

QString TestDataPath(const QString &name)
{
    return QString::fromUtf8(velm_test_data_dir) + QLatin1Char('/') + name;
}

void CTestDocument::MarkModified(int changeCode)
{
    // Code 0 marks and marks while MarksDropped() is true are not counted, but every mark still
    // reaches the base class.
    if (changeCode != 0 && !MarksDropped()) {
        ++m_markCount;
        m_lastCode = changeCode;
    }
    CDocumentBase::MarkModified(changeCode);
}

void CTestDocument::ResetMarks()
{
    m_markCount = m_lastCode = 0;
    SetModifiedFlag(false);
}

XmlDocPtr ScopedAppState::GetActiveXml()
{
    if (m_activeXml)
        return m_activeXml;
    return m_settingsXml;
}

void ScopedAppState::SetActive(XmlDocPtr xml, CDocumentBase *doc)
{
    // Any test document made for an earlier DOM is destroyed first, and its counts with it.
    m_ownDoc.reset();
    m_activeXml = std::move(xml);
    m_activeDoc = doc;
    if (!doc && m_activeXml) {
        // A DOM of a live document already belongs to it.
        if (!CDocumentBase::FindOwner(*m_activeXml)) {
            m_ownDoc = std::make_unique<CTestDocument>(m_activeXml);
            m_activeDoc = m_ownDoc.get();
        }
    }
}

CNoticeLog::CNoticeLog(CDocumentBase &doc)
{
    CDocumentNotifier *n = &doc.Notifier();
    const auto name = [](pugi::xml_node node) { return QString::fromUtf8(node.name()); };
    // Each connection uses the notifier as its context, so it is cut when the notifier goes; a
    // null attribute name in elementChanged is logged as empty text, giving "changed 5 ".
    QObject::connect(n, &CDocumentNotifier::elementInserted, n, [this, name](pugi::xml_node e, int id) {
        m_lines << QStringLiteral("inserted %1 %2").arg(id).arg(name(e));
    });
    QObject::connect(n, &CDocumentNotifier::elementAboutToBeRemoved, n,
                     [this](pugi::xml_node, int id) { m_lines << QStringLiteral("removing %1").arg(id); });
    QObject::connect(n, &CDocumentNotifier::elementRemoved, n, [this, name](pugi::xml_node parent, int id) {
        m_lines << QStringLiteral("removed %1 from %2").arg(id).arg(name(parent));
    });
    QObject::connect(n, &CDocumentNotifier::elementChanged, n, [this](pugi::xml_node, int id, const char *attr) {
        m_lines << QStringLiteral("changed %1 %2").arg(id).arg(QString::fromUtf8(attr ? attr : ""));
    });
    QObject::connect(n, &CDocumentNotifier::domReplaced, n, [this] { m_lines << QStringLiteral("dom"); });
    QObject::connect(n, &CDocumentNotifier::modifiedChanged, n,
                     [this](bool modified) { m_lines << QStringLiteral("modified %1").arg(int(modified)); });
    QObject::connect(n, &CDocumentNotifier::undoHistoryChanged, n, [this] { m_lines << QStringLiteral("history"); });
    QObject::connect(n, &CDocumentNotifier::viewsUpdateRequested, n,
                     [this](const void *, qintptr hint) { m_lines << QStringLiteral("views %1").arg(hint); });
}
