#pragma once

#include <QStringList>
#include <pugixml.hpp>

class CVelmDoc;
class IProgress;

// Checks the sibling order of the document's item tree: the items under
// each parent, and the subitems of each item, must carry order values
// 0..n-1, each once. Reports through the message helper: a confirmation
// when clean (confirmClean), the first ten problems otherwise
// (reportProblems). Never changes the document. True when clean or when
// there is nothing to check.
bool CheckIntegrity(CVelmDoc *document, bool confirmClean, bool reportProblems, bool showProgress);

// One level below the element and, for each well-placed item, the levels
// below it. Each problem adds a line to the list; the counter advances by
// one per child checked and drives the progress when one is given.
bool CheckOrderIntegrity(pugi::xml_node element, IProgress *progress, int &counter, QStringList &problems);
