#pragma once

#include "shell/controls/ListCtrlEx.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <optional>
#include <pugixml.hpp>
#include <utility>
#include <vector>

class CCompanyInfo;
struct InPlaceEditNotify;

// The user-defined signature lines of one report scenario: the signature
// elements under a print element, shown in their order. Every command
// changes the DOM at once, so what is done here stays whether or not the
// owning dialog is confirmed; the owning document is marked modified.
class CSignatureListCtrl : public CListCtrlEx
{
    Q_OBJECT
public:
    static constexpr int kLayoutId = 1;
    static constexpr int kCopyPasteKind = 3;
    enum Side { kCustomerSide = 0, kCompanySide = 1 };

    explicit CSignatureListCtrl(QWidget *parent = nullptr);

    // Binds the control; nothing shows before Reload. A null element
    // shows no rows and makes nothing.
    void SetScenario(int scenario, pugi::xml_node element);
    int GetScenario() const { return m_nScenario; }
    pugi::xml_node GetElement() const { return m_element; }
    // Style, menu, layout id and the four columns.
    void Initialize();
    void Reload();

    void AddPersonChoice(const QString &name, int side);
    // The head and up to three responsible persons with their titles.
    void AddCompanyPersonChoices(const CCompanyInfo &company, int side);

    void AddSignature(int type);
    void DeleteSelected();
    void MoveSelectedUp();
    void MoveSelectedDown();
    void Copy();
    void Paste();
    // Closes an open in-place editor, which reports its edit.
    void EndEdit();

signals:
    // The rows or the selection changed: the owner refreshes its buttons.
    void ListChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void OnBeginEdit(int row, int column, const QString &text, int reason);
    void OnEditEnded(const InPlaceEditNotify &notify);
    pugi::xml_node FindElement(int row) const;
    pugi::xml_node FindElementById(qint64 id) const;
    std::vector<pugi::xml_node> ScenarioElements() const;
    int InsertionPoint() const;
    void ShiftOrders(int firstOrder, int count);
    void SwapOrders(int row, int neighbour);
    void MoveSelected(int step);
    void SetOrder(pugi::xml_node element, int order);
    bool FocusInTextField() const;

    pugi::xml_node m_element;
    int m_nScenario = 0;
    QPointer<QWidget> m_editor;
    // (name, title) pairs: customer side, company side.
    std::vector<std::pair<QString, QString>> m_choices[2];
};
