// Fixture of the graphics services' tests: a host with one drawing open, the graphics journal on, the
// platform core fresh, the host-events classes registered; helpers that read the host's journal.
#pragma once

#include "documents/CKrDocumentManager.h"
#include "events/KrsEventClasses.h"
#include "kernel/CKrsTransactionManager.h"

#include "cadhost_graphics.h"
#include "common/screen_fixture.h"
#include "database/db_fixture.h"
#include "krplatform_control.h"
#include "support/trace_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace krs::test {

class GraphicsServicesTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        SharedMonitor().Clear();
        krplatform::reset();
        KrDbGraphicsContainer::rxInit();
        KrDbGraphicsContainer3::rxInit();
        cadhost::setGraphicsJournal(true);
        cadhost::clearJournal();
    }
    void TearDown() override {
        krsEndAllTransactions();
        gKrsTransientGraphicsManager.RemoveDocument(document);
        gKrDocumentManager.releaseAll();
        krplatform::reset();
        ScreenTest::TearDown();
    }

    // The host journal's entries that begin with one of the prefixes.
    static std::vector<std::string> hostCalls(const std::vector<std::string>& prefixes) {
        return hostJournal(prefixes).entries();
    }
    static bool traced(const std::wstring& text) {
        for (const auto& t : SharedMonitor().Texts())
            if (t.find(text) != std::wstring::npos)
                return true;
        return false;
    }
    // Whether the graphics journal holds a primitive the entity of that handle drew.
    static bool drawnByEntity(const std::wstring& handle) {
        for (const cadhost::GiPrimitive& p : cadhost::graphicsJournal())
            if (p.handle == handle)
                return true;
        return false;
    }
    // Lines the transient containers drew (graphics journal), in order.
    static std::vector<std::string> drawnByTransients() {
        std::vector<std::string> lines;
        for (const cadhost::GiPrimitive& p : cadhost::graphicsJournal())
            if (p.drawable == L"KrDbGraphicsContainer3")
                lines.push_back(p.describe());
        return lines;
    }
};

} // namespace krs::test
