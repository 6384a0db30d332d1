/*
 * Reads and writes company, bank-account and person records as the attributes of XML elements,
 * through field tables, and also from recordset rows. The company element sits under the
 * document's general element, and the DOM helpers create it only when saving. Bank accounts are
 * the company's bank child elements, owned as unique pointers that copying clones. The chosen
 * account's id is a separate optional attribute, tracked by bankIdUnset.
 */
#include "records/CompanyInfo.h"

#include "core/DocumentKind.h"
#include "core/GlobalSettings.h"
#include "core/XmlHelpers.h"
#include "platform/AdoDatabase.h"
#include "platform/AppServices.h"
#include "platform/Text.h"
#include "records/RecordXml.h"

namespace {

using Bank = CBankAccount;
// Drives ReadFields and WriteFields, and also the row comparison in SaveBankAccounts, where
// FieldTexts and FieldAttrNames both follow this order.
constexpr RecordField<Bank> kBankFields[] = {
    IntField("id", &Bank::id),
    TextField("name", &Bank::name),
    TextField("code", &Bank::code),
    TextField("account", &Bank::account),
    TextField("comment", &Bank::comment),
};

// In write order; the chosen account's id follows, removed while unset.
using Company = CCompanyInfo;
constexpr RecordField<Company> kCompanyFields[] = {
    IntField("id", &Company::id),
    TextField("name", &Company::name),
    TextField("address", &Company::address),
    TextField("number", &Company::number),
    TextField("phone", &Company::phone),
    TextField("boss", &Company::boss),
    TextField("bosstitle", &Company::bosstitle),
    TextField("responsible", &Company::responsible),
    TextField("responsibletitle", &Company::responsibletitle),
    TextField("responsible2", &Company::responsible2),
    TextField("responsibletitle2", &Company::responsibletitle2),
    TextField("responsible3", &Company::responsible3),
    TextField("responsibletitle3", &Company::responsibletitle3),
    TextField("bank", &Company::bank, kFieldRemoveWhenEmpty),
};

constexpr RecordField<CPerson> kPersonFields[] = {
    IntField("id", &CPerson::id),
    TextField("name", &CPerson::name),
    TextField("phone", &CPerson::phone),
    TextField("sertif", &CPerson::sertif),
};

// A text column of the current row, only when it is not null.
bool ReadTextField(CADORecordset *rs, const char *column, QString &member)
{
    const QString name = QLatin1String(column);
    // A null column or a failed read leaves the member untouched and returns false, so a missing
    // value keeps what was there before.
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

// Finds the company element under the general element; with create set, it makes the element when
// missing, but only if general exists. A null result makes the callers here return false or change
// nothing.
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
    ReadFields(*this, kBankFields, element);
    return true;
}

void CBankAccount::Save(pugi::xml_node parent, bool markModified) const
{
    if (!parent)
        return;
    pugi::xml_node element = XmlCreateElement(parent, "bank", QString(), markModified, true);
    if (!element)
        return;
    WriteFields(*this, kBankFields, element, markModified);
}

// Delegates to the assignment so that the bank accounts are cloned, not shared.
CCompanyInfo::CCompanyInfo(const CCompanyInfo &other)
{
    *this = other;
}

CCompanyInfo &CCompanyInfo::operator=(const CCompanyInfo &other)
{
    // Without this check, self-assignment would clear the accounts before cloning them.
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

// Clears the texts and the bank choice but leaves the bank account list as it is.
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
    ReadFields(*this, kCompanyFields, element);
    // bank_id always follows the attribute: when absent, it goes back to 0 and unset, so a reload
    // never keeps an old choice.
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
    WriteFields(*this, kCompanyFields, element, markModified);
    // An unset choice removes any old bank_id attribute instead of writing 0.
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
    // Only id and nine text columns are read; the second and third responsible people, the bank
    // choice and the accounts keep their values.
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
    // Cleared first, so an element without bank children leaves no accounts; each child becomes
    // one account, in document order.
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
    // Rows as the accounts would be written (an unset text as an empty
    // attribute): rewriting identical accounts would mark the document for nothing.
    std::vector<QStringList> rows;
    for (const auto &a : bankAccounts)
        rows.push_back(FieldTexts(*a, kBankFields));
    // Unchanged accounts leave the document and its modified mark alone; otherwise every bank
    // child is removed and the list is rewritten in order.
    if (XmlChildrenMatch(element, "bank", FieldAttrNames(kBankFields), rows, true))
        return;
    XmlRemoveAllSelected(element, "bank", markModified);
    for (const auto &account : bankAccounts)
        account->Save(element, markModified);
}

bool CCompanyInfo::LoadFromDom(pugi::xml_node document)
{
    // Without a company element it returns false and the fields stay as they were.
    return Load(CompanyElement(document, false, false));
}

void CCompanyInfo::LoadBanksFromDom(pugi::xml_node document)
{
    // Only the accounts are replaced; without a company element they are kept.
    if (pugi::xml_node company = CompanyElement(document, false, false))
        LoadBankAccounts(company);
}

void CCompanyInfo::SaveToDom(pugi::xml_node document, bool markModified) const
{
    // Without the general element no company element can be made, and nothing is saved.
    Save(CompanyElement(document, true, markModified), markModified);
}

void CCompanyInfo::SaveBanksToDom(pugi::xml_node document, bool markModified) const
{
    SaveBankAccounts(CompanyElement(document, true, markModified), markModified);
}

bool CCompanyInfo::LoadFromDomOrSettings()
{
    // The settings DOM comes before the application's settings XML; the first one that has a
    // company element is loaded, and a missing DOM is skipped.
    for (const XmlDocPtr &dom : {g_Settings.GetSettingsDom(), AppServices().GetSettingsXml()}) {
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
    ReadFields(*this, kPersonFields, element);
    return true;
}

void CPerson::Save(pugi::xml_node element, bool markModified) const
{
    if (!element)
        return;
    WriteFields(*this, kPersonFields, element, markModified);
}

bool CPerson::LoadFromRecordset(CADORecordset *recordset)
{
    if (!recordset)
        return false;
    // Null columns keep their current values; any non-null recordset gives true.
    ReadIdField(recordset, id);
    ReadTextField(recordset, "name", name);
    ReadTextField(recordset, "phone", phone);
    ReadTextField(recordset, "sertif", sertif);
    return true;
}
