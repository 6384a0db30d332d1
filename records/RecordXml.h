#pragma once

#include <QString>
#include <QStringList>
#include <pugixml.hpp>
#include <vector>

// Attribute readers and writers shared by the records. Readers change the
// member only when the attribute exists; writers go through XmlSetAttr, so
// an unchanged value is not written and marks nothing.

bool ReadTextAttr(pugi::xml_node node, const char *name, QString &member);
// Leading decimal integer, 0 for a text that is no number.
bool ReadIntAttr(pugi::xml_node node, const char *name, int &member);
// 1 exactly when the leading integer is 1, else 0.
bool ReadFlagAttr(pugi::xml_node node, const char *name, int &member);

bool WriteIntAttr(pugi::xml_node node, const char *name, int value, bool markModified);
// Any non-zero value is written as 1.
bool WriteFlagAttr(pugi::xml_node node, const char *name, int value, bool markModified);

// Whether the children `tag` of the parent hold exactly these rows: one
// row per child with the values of the named attributes (a null text
// standing for an absent attribute). Unordered compares them as sets.
bool XmlChildrenMatch(pugi::xml_node parent, const char *tag, const std::vector<const char *> &names,
                      const std::vector<QStringList> &rows, bool ordered);
// Makes the children `tag` of the parent hold these rows; children that
// already hold them are left alone, so an unchanged list marks nothing.
void XmlReplaceChildren(pugi::xml_node parent, const char *tag, const std::vector<const char *> &names,
                        const std::vector<QStringList> &rows, bool ordered, bool markModified);
