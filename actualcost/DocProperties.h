#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <unordered_map>

class CADODatabase;

// One numbered property of one object of the actual-cost module (a row of
// tblDocsProperties). The kind is the last digit of the id: 1 whole number,
// 2 yes/no, 3 text, 4 bytes, 5 number; the others read as text and write
// the whole number.
class CDocProperty
{
public:
    CDocProperty(int docId, int propertyId);

    // Reads the value; object 0 stands for all visible objects together (the
    // larger of differing numbers, nothing for differing texts). What cannot
    // be read leaves the values as they are.
    bool Load(CADODatabase *db);
    // Replaces the object's row of the property in one transaction; nothing
    // for object 0. False when it was not stored.
    bool Save(CADODatabase *db) const;
    // The value as shown: yes/no as "Jā"/"Nē", numbers with up to 4 decimals.
    QString FormatValue() const;

    int m_nPropertyId;
    int m_nKind;
    int m_nDocId;
    QString m_strCaption;
    int m_nValue = 0;
    QString m_strValue;
    double m_dValue = 0.0;
    QByteArray m_binValue;
};

// The properties of one object by property id.
using CDocPropertyMap = std::unordered_map<int, std::unique_ptr<CDocProperty>>;

// Properties of many objects, each read from the database once.
class CDocPropertiesCache
{
public:
    // Statements go to the given database, or to the module's database.
    explicit CDocPropertiesCache(CADODatabase *db = nullptr);
    virtual ~CDocPropertiesCache();
    CDocPropertiesCache(const CDocPropertiesCache &) = delete;
    CDocPropertiesCache &operator=(const CDocPropertiesCache &) = delete;

    // The cached record, read on first use; never null.
    CDocProperty *GetProperty(int docId, int propertyId);
    CDocPropertyMap *GetObjectMap(int docId);
    // Forgets the object's records (pointers to them become invalid); the
    // next request reads again.
    void RemoveObject(int docId);
    void RemoveAll();

private:
    CADODatabase *Database() const;

    CADODatabase *m_db;
    std::unordered_map<int, std::unique_ptr<CDocPropertyMap>> m_objects;
};
