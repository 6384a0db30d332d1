/*
 * Column construction keeps the requested width; computed widths start at -1.
 */
#include "print/PrintTableColumn.h"

CPrintTableColumn::CPrintTableColumn(int requestedWidth) : m_requestedWidth(requestedWidth) {}

CPrintTableColumn::~CPrintTableColumn() = default;
