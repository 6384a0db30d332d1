#include "records/CompanyInfo.h"

#include "core/DocumentKind.h"
#include "core/GlobalSettings.h"
#include "core/XmlHelpers.h"
#include "platform/AdoDatabase.h"
#include "platform/AppState.h"
#include "platform/Text.h"
#include "records/RecordXml.h"

namespace {

const std::vector<const char *> kBankAttrs = {"id", "name", "code", "account", "comment"};

// A text column of the current row, only when it is not null.
bool ReadTextField(CADORecordset *rs, const char *column, QString &member)
{
    const QString name = QLatin1String(column);
    if (rs->IsFieldNull(name))
        return false;
    QString value;
    if (!rs->GetFieldValue(name, value))
        return false;
    member = value;
    return true;
}

bool ReadIdField(CADORecordset *rs, int &member)
{
    QString text;
    if (!ReadTextField(rs, "id", text))
        return false;
    member = LeadingInt(text);
    return true;
}

pugi::xml_node CompanyElement(pugi::xml_node document, bool create, bool markModified)
{
    if (!document)
        return {};
    const pugi::xml_node general = GeneralElement(document);
    pugi::xml_node company = general.child("company");
    if (company || !create)
        return company;
    if (!general)
        return {};
    return XmlCreateElement(general, "company", QString(), markModified, true);
}

} // namespace

bool CBankAccount::Load(pugi::xml_node element)
{
    if (!element)
        return false;
    ReadIntAttr(element, "id", id);
    ReadTextAttr(element, "name", name);
    ReadTextAttr(element, "code", code);
    ReadTextAttr(element, "account", account);
    ReadTextAttr(element, "comment", comment);
    return true;
}

void CBankAccount::Save(pugi::xml_node parent, bool markModified) const
{
    if (!parent)
        return;
    pugi::xml_node element = XmlCreateElement(parent, "bank", QString(), markModified, true);
    if (!element)
        return;
    WriteIntAttr(element, "id", id, markModified);
    XmlSetAttr(element, "name", name, markModified);
    XmlSetAttr(element, "code", code, markModified);
    XmlSetAttr(element, "account", account, markModified);
    XmlSetAttr(element, "comment", comment, markModified);
}

CCompanyInfo::CCompanyInfo(const CCompanyInfo &other)
{
    *this = other;
}

CCompanyInfo &CCompanyInfo::operator=(const CCompanyInfo &other)
{
    if (this == &other)
        return *this;
    id = other.id;
    name = other.name;
    number = other.number;
    address = other.address;
    phone = other.phone;
    bank = other.bank;
    boss = other.boss;
    bosstitle = other.bosstitle;
    responsible = other.responsible;
    responsibletitle = other.responsibletitle;
    responsible2 = other.responsible2;
    responsibletitle2 = other.responsibletitle2;
    responsible3 = other.responsible3;
    responsibletitle3 = other.responsibletitle3;
    bankAccounts.clear();
    for (const auto &account : other.bankAccounts)
        bankAccounts.push_back(std::make_unique<CBankAccount>(*account));
    bankIdUnset = other.bankIdUnset;
    bank_id = other.bank_id;
    return *this;
}

CCompanyInfo::~CCompanyInfo() = default;

void CCompanyInfo::Reset()
{
    id = -1;
    for (QString *text : {&name, &number, &address, &phone, &bank, &boss, &bosstitle, &responsible, &responsibletitle,
                          &responsible2, &responsibletitle2, &responsible3, &responsibletitle3})
        text->clear();
    bankIdUnset = true;
    bank_id = 0;
}

bool CCompanyInfo::Load(pugi::xml_node element)
{
    if (!element)
        return false;
    ReadIntAttr(element, "id", id);
    ReadTextAttr(element, "name", name);
    ReadTextAttr(element, "address", address);
    ReadTextAttr(element, "bank", bank);
    ReadTextAttr(element, "number", number);
    ReadTextAttr(element, "phone", phone);
    ReadTextAttr(element, "boss", boss);
    ReadTextAttr(element, "bosstitle", bosstitle);
    ReadTextAttr(element, "responsible", responsible);
    ReadTextAttr(element, "responsibletitle", responsibletitle);
    ReadTextAttr(element, "responsible2", responsible2);
    ReadTextAttr(element, "responsibletitle2", responsibletitle2);
    ReadTextAttr(element, "responsible3", responsible3);
    ReadTextAttr(element, "responsibletitle3", responsibletitle3);
    int chosen = 0;
    if (ReadIntAttr(element, "bank_id", chosen)) {
        bank_id = chosen;
        bankIdUnset = false;
    } else {
        bank_id = 0;
        bankIdUnset = true;
    }
    LoadBankAccounts(element);
    return true;
}

void CCompanyInfo::Save(pugi::xml_node element, bool markModified) const
{
    if (!element)
        return;
    WriteIntAttr(element, "id", id, markModified);
    XmlSetAttr(element, "name", name, markModified);
    XmlSetAttr(element, "address", address, markModified);
    XmlSetAttr(element, "number", number, markModified);
    XmlSetAttr(element, "phone", phone, markModified);
    XmlSetAttr(element, "boss", boss, markModified);
    XmlSetAttr(element, "bosstitle", bosstitle, markModified);
    XmlSetAttr(element, "responsible", responsible, markModified);
    XmlSetAttr(element, "responsibletitle", responsibletitle, markModified);
    XmlSetAttr(element, "responsible2", responsible2, markModified);
    XmlSetAttr(element, "responsibletitle2", responsibletitle2, markModified);
    XmlSetAttr(element, "responsible3", responsible3, markModified);
    XmlSetAttr(element, "responsibletitle3", responsibletitle3, markModified);
    if (!bank.isEmpty())
        XmlSetAttr(element, "bank", bank, markModified);
    else
        XmlRemoveAttr(element, "bank", markModified);
    if (bankIdUnset)
        XmlRemoveAttr(element, "bank_id", markModified);
    else
        WriteIntAttr(element, "bank_id", bank_id, markModified);
    SaveBankAccounts(element, markModified);
}

bool CCompanyInfo::LoadFromRecordset(CADORecordset *recordset)
{
    if (!recordset)
        return false;
    ReadIdField(recordset, id);
    ReadTextField(recordset, "name", name);
    ReadTextField(recordset, "address", address);
    ReadTextField(recordset, "bank", bank);
    ReadTextField(recordset, "number", number);
    ReadTextField(recordset, "phone", phone);
    ReadTextField(recordset, "boss", boss);
    ReadTextField(recordset, "bosstitle", bosstitle);
    ReadTextField(recordset, "responsible", responsible);
    ReadTextField(recordset, "responsibletitle", responsibletitle);
    return true;
}

void CCompanyInfo::LoadBankAccounts(pugi::xml_node element)
{
    bankAccounts.clear();
    if (!element)
        return;
    for (pugi::xml_node child = element.child("bank"); child; child = child.next_sibling("bank")) {
        auto account = std::make_unique<CBankAccount>();
        account->Load(child);
        bankAccounts.push_back(std::move(account));
    }
}

void CCompanyInfo::SaveBankAccounts(pugi::xml_node element, bool markModified) const
{
    if (!element)
        return;
    std::vector<QStringList> rows;
    for (const auto &a : bankAccounts)
        rows.push_back({QString::number(a->id), a->name, a->code, a->account, a->comment});
    // Rewriting identical accounts would mark the document for nothing.
    if (XmlChildrenMatch(element, "bank", kBankAttrs, rows, true))
        return;
    XmlRemoveAllSelected(element, "bank", markModified);
    for (const auto &account : bankAccounts)
        account->Save(element, markModified);
}

bool CCompanyInfo::LoadFromDom(pugi::xml_node document)
{
    return Load(CompanyElement(document, false, false));
}

void CCompanyInfo::LoadBanksFromDom(pugi::xml_node document)
{
    if (pugi::xml_node company = CompanyElement(document, false, false))
        LoadBankAccounts(company);
}

void CCompanyInfo::SaveToDom(pugi::xml_node document, bool markModified) const
{
    Save(CompanyElement(document, true, markModified), markModified);
}

void CCompanyInfo::SaveBanksToDom(pugi::xml_node document, bool markModified) const
{
    SaveBankAccounts(CompanyElement(document, true, markModified), markModified);
}

bool CCompanyInfo::LoadFromDomOrSettings()
{
    for (const XmlDocPtr &dom : {g_Settings.GetSettingsDom(), AppState().GetSettingsXml()}) {
        if (!dom)
            continue;
        if (pugi::xml_node company = CompanyElement(*dom, false, false))
            return Load(company);
    }
    return false;
}

void CPerson::Clear()
{
    id = -1;
    name.clear();
    phone.clear();
    sertif.clear();
}

bool CPerson::Load(pugi::xml_node element)
{
    if (!element)
        return false;
    ReadIntAttr(element, "id", id);
    ReadTextAttr(element, "name", name);
    ReadTextAttr(element, "phone", phone);
    ReadTextAttr(element, "sertif", sertif);
    return true;
}

void CPerson::Save(pugi::xml_node element, bool markModified) const
{
    if (!element)
        return;
    WriteIntAttr(element, "id", id, markModified);
    XmlSetAttr(element, "name", name, markModified);
    XmlSetAttr(element, "phone", phone, markModified);
    XmlSetAttr(element, "sertif", sertif, markModified);
}

bool CPerson::LoadFromRecordset(CADORecordset *recordset)
{
    if (!recordset)
        return false;
    ReadIdField(recordset, id);
    ReadTextField(recordset, "name", name);
    ReadTextField(recordset, "phone", phone);
    ReadTextField(recordset, "sertif", sertif);
    return true;
}
