#pragma once

#include <QString>

// Progress of long work (opening, saving, checking, importing, calculating).
// The shell shows it as a popup with Cancel; lower layers only report.
class IProgress
{
public:
    virtual ~IProgress() = default;
    virtual void SetText(const QString &text) = 0;
    virtual void SetRange(int lower, int upper, int step) = 0;
    // Returns the previous position.
    virtual int SetPos(int pos) = 0;
    // Advances by the step; returns the previous position.
    virtual int StepIt() = 0;
    // Around message boxes.
    virtual void Hide() = 0;
    virtual void Show() = 0;
    virtual bool IsCancelled() const = 0;
};

// Progress that nobody sees: it keeps the numbers, so work can run headless.
class CSilentProgress : public IProgress
{
public:
    void SetText(const QString &text) override { m_text = text; }
    void SetRange(int lower, int upper, int step) override
    {
        m_lower = lower;
        m_upper = upper;
        m_step = step;
    }
    int SetPos(int pos) override
    {
        const int old = m_pos;
        m_pos = pos;
        return old;
    }
    int StepIt() override { return SetPos(m_pos + m_step); }
    void Hide() override { m_visible = false; }
    void Show() override { m_visible = true; }
    bool IsCancelled() const override { return m_cancelled; }

    void Cancel() { m_cancelled = true; }
    QString Text() const { return m_text; }
    int Pos() const { return m_pos; }
    int Lower() const { return m_lower; }
    int Upper() const { return m_upper; }
    bool Visible() const { return m_visible; }

private:
    QString m_text;
    int m_lower = 0, m_upper = 100, m_step = 10, m_pos = 0;
    bool m_visible = true;
    bool m_cancelled = false;
};
