// The rollover monitor's face as the host reactor calls it: one monitor for the process, added to the
// input point manager of each document, inactive while a host command runs. The tooltips and the edit
// clicks it serves come with the rollover; until then the face keeps only what it was told.
#pragma once

class AcApDocument;

class CSuperMonitor {
public:
    virtual ~CSuperMonitor() = default;
    // Made active again when the outermost command ends, inactive when a command starts.
    virtual void setActive(bool active) { m_active = active; }
    bool isActive() const { return m_active; }
    // Added to a document's input point manager when the document is created or activated; removed
    // before it is destroyed.
    virtual void attachToDocument(AcApDocument*) {}
    virtual void detachFromDocument(AcApDocument*) {}

private:
    bool m_active = true;
};

// The process's rollover monitor.
extern CSuperMonitor gSuperMonitor;
