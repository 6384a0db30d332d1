#pragma once

#include "records/CompanyInfo.h"

#include <QDateTime>
#include <QString>
#include <map>
#include <pugixml.hpp>

// A document variable (GV1 to GV25 show ids 0 to 24).
struct CDocVariable
{
    int id = 0;
    double value = 1.0;
    QString comment;
};

// The header of an estimate: the attributes of `general/document` and its
// children `customer`, `operator`, `auditor` and `global_variable`. A null
// document stands for the active one.
class CDocumentHeader
{
public:
    CDocumentHeader();

    // Members whose attributes are absent keep their values.
    void Load(pugi::xml_node document = pugi::xml_node());
    // Writes the header; each party chosen from the contact lists gets a
    // fresh copy of its contact as the lists now hold it.
    void Save(pugi::xml_node document = pugi::xml_node());
    void LoadVariables(pugi::xml_node document = pugi::xml_node());
    void SaveVariables(pugi::xml_node document = pugi::xml_node()) const;

    QString number; // nr
    QString title;
    QString object;
    QString location;
    QDateTime date;
    bool date_unknown = false;
    bool cycle_time_unknown = true;
    QDateTime date_to;
    QDateTime date_from;
    int p_period = 1;
    bool p_subitems = false;
    bool p_subitems_by_amount = false;
    bool p_enter_percentage = true;
    bool p_apply_on_mat_meh = false;
    QString comment;
    QString building;
    QString order;
    QString drawing_part;
    QString price_year;

    // A party whose is-text flag is set exists only as its shown text;
    // otherwise it was chosen by id and the document carries its block.
    bool operator_is_text = true;
    int operator_id = -1;
    QString operator_text;
    CPerson operator_record;
    bool auditor_is_text = true;
    int auditor_id = -1;
    QString auditor_text;
    CPerson auditor_record;
    bool customer_is_text = true;
    int customer_id = -1;
    QString customer_text;
    CCompanyInfo customer_record;

    int lcid = -1;
    int charset = 1; // the default character set until a Load
    int use_price_profiles = 0;
    QString current_price_profiles_title;
    std::map<int, CDocVariable> variables;

private:
    void SaveCustomer(pugi::xml_node element);
    void SavePerson(pugi::xml_node element, const char *tag, int personId, CPerson &record);
};
