#pragma once

#include <QString>
#include <memory>
#include <pugixml.hpp>
#include <vector>

class CADORecordset;

// One bank account of a company: a `bank` child of the company element.
class CBankAccount
{
public:
    bool Load(pugi::xml_node element);
    // Appends a new `bank` child to the parent and writes the account into it.
    void Save(pugi::xml_node parent, bool markModified) const;

    int id = -1;
    QString name;
    QString code;
    QString account;
    QString comment;
};

// A company with its responsible persons and bank accounts: the user's own
// company (`general/company`), a document's customer (`document/customer`)
// or an entry of the settings' customer list.
class CCompanyInfo
{
public:
    CCompanyInfo() = default;
    CCompanyInfo(const CCompanyInfo &other);
    CCompanyInfo &operator=(const CCompanyInfo &other);
    ~CCompanyInfo();

    // Empties the texts and the choice of bank; the bank accounts stay.
    void Reset();

    bool Load(pugi::xml_node element);
    void Save(pugi::xml_node element, bool markModified) const;
    // The non-null columns of the recordset's current row; no bank accounts.
    bool LoadFromRecordset(CADORecordset *recordset);

    void LoadBankAccounts(pugi::xml_node element);
    void SaveBankAccounts(pugi::xml_node element, bool markModified) const;

    // `general/company` of a document, created under `general` when missing.
    bool LoadFromDom(pugi::xml_node document);
    void LoadBanksFromDom(pugi::xml_node document);
    void SaveToDom(pugi::xml_node document, bool markModified) const;
    void SaveBanksToDom(pugi::xml_node document, bool markModified) const;
    // The company of the main data source's settings, else of the program
    // settings document: the defaults for a new document.
    bool LoadFromDomOrSettings();

    int id = -1;
    QString name;
    QString number;
    QString address;
    QString phone;
    QString bank; // the chosen account as shown
    QString boss;
    QString bosstitle;
    QString responsible;
    QString responsibletitle;
    QString responsible2;
    QString responsibletitle2;
    QString responsible3;
    QString responsibletitle3;
    std::vector<std::unique_ptr<CBankAccount>> bankAccounts;
    bool bankIdUnset = true;
    int bank_id = 0;
};

// A person: the estimator who compiled an estimate or the one who checked it.
class CPerson
{
public:
    // Back to the empty person (id -1, empty texts).
    void Clear();
    bool Load(pugi::xml_node element);
    void Save(pugi::xml_node element, bool markModified) const;
    bool LoadFromRecordset(CADORecordset *recordset);

    int id = -1;
    QString name;
    QString phone;
    QString sertif;
};
