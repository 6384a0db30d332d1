#pragma once

// What the tests of printing from the program share: an engine that lists
// scenarios and records its calls, an estimate as the active document and
// an owner that counts the commands it gets back.
#include "common/TestSupport.h"
#include "document/VelmDoc.h"
#include "platform/MessageBox.h"
#include "print/PrintTestSupport.h"
#include "print/ReportInParam.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>
#include <QWidget>
#include <vector>

// Counts the commands posted to it.
class CCommandOwner : public QWidget
{
    Q_OBJECT
public:
    std::vector<int> commands;
    Q_INVOKABLE void OnCommand(int command) { commands.push_back(command); }
};

// Lists the scenarios of its XML; the rest as the recording engine.
class CListingEngine : public CRecordingEngine
{
public:
    QString scenarios = QStringLiteral("<scenarios></scenarios>");
    HRESULT GetScenarios(long lcid, QString *out) override
    {
        const HRESULT hr = CRecordingEngine::GetScenarios(lcid, out);
        *out = scenarios;
        return hr;
    }
    int Reports() const { return int(calls.filter(QStringLiteral("DoScenarioReport")).size()); }
};

class CListingEngineScope
{
public:
    CListingEngineScope() : engine(ComPtr<CListingEngine>::Attach(new CListingEngine))
    {
        ComPtr<IReportEngine> program;
        engine.As(program);
        SetProgramReportEngine(program);
    }
    ~CListingEngineScope() { SetProgramReportEngine(nullptr); }
    CListingEngine *operator->() const { return engine.Get(); }
    ComPtr<CListingEngine> engine;
};

// A table of n rows of two columns that the scenario appends.
inline void AppendRows(ReportInParam &in, int rows, const QString &prefix = QStringLiteral("Darbs"))
{
    auto table = std::make_unique<CPrintTable>(2, in.pPageRect->width());
    for (int i = 1; i <= rows; ++i) {
        CPrintTableRow *row = table->AddRow();
        row->SetCellText(0, QString::number(i));
        row->SetCellText(1, QStringLiteral("%1 %2").arg(prefix).arg(i));
    }
    in.pTables->push_back(std::move(table));
}

// An estimate as the active document, a main window with a document area,
// the scripted messages and the engine; the document's printout.
class PrintUiFixture
{
public:
    PrintUiFixture()
    {
        m_doc.SetDom(MakePrintDom("standart"));
        m_state.SetActiveDocument(&m_doc);
        m_frame.setCentralWidget(m_area = new QLabel(QStringLiteral("documents")));
        m_frame.resize(900, 700);
        m_engine->scenarios = QStringLiteral(
            "<scenarios><scenario id='7' name='Tāme' order='2'><profile id='1' name='Pilna'/>"
            "<profile id='2' name='Īsa'/></scenario>"
            "<scenario id='3' name='Akts' order='1'><profile id='5' name='Standarta'/></scenario></scenarios>");
    }
    // The active document's printout.
    static CPrintRequest Request() { return ActivePrintRequest(pkDocument); }

    // What the owner got once the posted commands ran.
    const std::vector<int> &Posted()
    {
        // A posted command may post another (a print from the preview).
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        return m_owner.commands;
    }

    ScopedAppState m_state;
    CScriptedMessages m_messages;
    CListingEngineScope m_engine;
    CVelmDoc m_doc;
    QMainWindow m_frame;
    QWidget *m_area = nullptr;
    CCommandOwner m_owner;
};
