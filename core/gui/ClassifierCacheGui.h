#pragma once

class CClassifierCache;
class QComboBox;

// Lists from the classifier cache. Types of the kind, with a resource filter
// only the one that holds the resource; resources of the kind, with a type
// filter only those of the type. Entries show the name and keep the id as
// item data; returns the number of entries (0 for a null combo box).
int FillCombo(const CClassifierCache &cache, QComboBox *combo, int kind, bool auxiliary, int selectId,
              int resourceFilter, bool sorted);
int FillInPlaceList(const CClassifierCache &cache, QComboBox *list, int kind, bool auxiliary, int selectId,
                    int typeFilter, bool sorted);
