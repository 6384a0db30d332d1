/*
 * Talks to the web service for the Internet-data screens. It asks GetProviders and turns the
 * answer into a provider list with availability rules applied, or into a yes/no on whether newer
 * data is waiting. It asks GetInfoMsg and keeps the message in a file, with its id and expiry day
 * in the local profile. AskProviders is shared by both provider functions and returns a node
 * inside the caller's document, so that document must outlive the node.
 */
#include "exchange/WebSync.h"

#include "core/Dates.h"
#include "core/FeatureCounters.h"
#include "core/Files.h"
#include "core/XmlHelpers.h"
#include "exchange/WebService.h"
#include "exchange/WebStringIds.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"

#include <QDate>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString kSection = QString::fromLatin1(kWebServiceSection);

// True unless ProviderClassOf puts the id in the NotOffered class.
bool OfferedClass(uint32_t id)
{
    return ProviderClassOf(id) != ProviderClass::NotOffered;
}

// Asks GetProviders; the answer's result element, null on failure or a
// status other than 1.
pugi::xml_node AskProviders(pugi::xml_document &document)
{
    if (!CallWebServiceXml(QStringLiteral("GetProviders"), BuildServiceParams(true), document))
        return {};
    // Runs once any answer has arrived, even one whose status then fails the check below.
    ResetFeatureUse();
    const pugi::xml_node result = XmlSelectNode(document, "//result");
    if (!result || XmlGetText(result, "status").trimmed() != u"1")
        return {};
    return result;
}

} // namespace

bool LoadWebProviders(QList<CWebProvider> &providers, CGlobalSettings &settings)
{
    // Cleared before the call, so a false return always leaves an empty list.
    providers.clear();
    pugi::xml_document document;
    const pugi::xml_node result = AskProviders(document);
    if (!result)
        return false;
    for (const pugi::xpath_node &x : XmlSelectNodes(document, "//result/provider")) {
        CWebProvider p = ReadWebProvider(x.node());
        // These four fields are set the same way for every entry, whatever ReadWebProvider read
        // into them.
        p.row = -1;
        p.percent = 0;
        p.state = ProviderStateNone;
        p.localDate = 0;
        // For example, id 305000 with DataSourceProvider5 off, or id 0 with DataSourceProvider1
        // off, becomes NotAvailable; other entries keep the status they were read with.
        if (!OfferedClass(p.id) || (p.id == 0 && !settings.GetSource(DataSourceProvider1)) ||
            (p.id >= 300000 && p.id <= 399999 && !settings.GetSource(DataSourceProvider5)))
            p.status = ProviderStatusNotAvailable;
        providers.append(p);
    }
    return true;
}

bool HasNewProviderData(CGlobalSettings &settings)
{
    pugi::xml_document document;
    if (!AskProviders(document))
        return false;
    for (const pugi::xpath_node &x : XmlSelectNodes(document, "//result/provider")) {
        const CWebProvider p = ReadWebProvider(x.node());
        if (!OfferedClass(p.id) || (p.id == 0 && !settings.GetSource(DataSourceProvider1)))
            continue;
        if (p.status != ProviderStatusAvailable)
            continue;
        // With no provider root stored, the local date counts as 0, so any positive service date
        // counts as newer.
        const int local = FindProviderRoot(p.id, settings) ? GetProviderDate(p.id, settings) : 0;
        if (p.date > local)
            return true;
    }
    return false;
}

QString ConnectingToServiceText()
{
    QString text = LoadString(kIdsConnectingToService);
    // Trailing dots are stripped so the text ends in exactly one "..." after the host, e.g.
    // "Text." gives "Text (host)...".
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text + QStringLiteral(" (") + WebServiceUrl().host() + QStringLiteral(")...");
}

QString GetInfoMessagePath()
{
    const QString folder =
        GetProfileString(kLocalSettings, QStringLiteral("file_path_user_settings"), GetUserDataPath());
    return WithTrailingSeparator(NormalizeSeparators(folder)) + QStringLiteral("velm_info_msg.htm");
}

bool FetchInfoMessage()
{
    const QString path = GetInfoMessagePath();
    const uint expire = uint(GetProfileInt(kLocalSettings, QStringLiteral("info_msg_expire"), 0));
    // The stored message is still valid through its expiry day itself; in that case the service is
    // not called.
    if (QFileInfo::exists(path) && expire >= uint(DayNumber(QDate::currentDate())))
        return true;

    ServiceParams body = BuildServiceParams(true);
    // Sends the id of the stored message, 0 when none has been stored yet.
    body.append({QStringLiteral("LastInfoMsgID"),
                 QString::number(GetProfileInt(kLocalSettings, QStringLiteral("info_msg_id"), 0))});
    pugi::xml_document document;
    if (!CallWebServiceXml(QStringLiteral("GetInfoMsg"), body, document))
        return false;
    ResetFeatureUse();
    const pugi::xml_node result = XmlSelectNode(document, "//result");
    if (!result || XmlGetText(result, "status").trimmed() != u"1")
        return false;
    const char *const parts[] = {"InfoMsgID", "ExpireYear", "ExpireMonth", "ExpireDay", "Message"};
    QString values[5];
    // All five children must be present; if any is missing, the function returns false before the
    // file or profile is touched.
    for (int i = 0; i < 5; ++i) {
        const pugi::xml_node node = result.child(parts[i]);
        if (!node)
            return false;
        values[i] = XmlGetText(node);
    }
    // Each part is trimmed and read as an int; a month of 13, or a missing number that reads as 0,
    // gives an invalid date and false.
    const QDate date(values[1].trimmed().toInt(), values[2].trimmed().toInt(), values[3].trimmed().toInt());
    if (!date.isValid())
        return false;
    // The file is replaced whole or not at all: a broken write leaves the
    // older message and its values.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(values[4].toUtf8()) < 0 || !file.commit())
        return false;
    // The profile is written only after a successful commit, so the stored id and expiry always
    // belong to the file on disk.
    WriteProfileInt(kLocalSettings, QStringLiteral("info_msg_expire"), DayNumber(date));
    WriteProfileInt(kLocalSettings, QStringLiteral("info_msg_id"), values[0].trimmed().toInt());
    return true;
}
