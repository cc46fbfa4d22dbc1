// Fixture of the documents' tests: a fresh host and platform per test (the platform core's object
// manager keeps the documents), the gate's reactor hub told of closing documents as in the module,
// a folder for drawing files, and the platform's printed messages.
#pragma once

#include "documents/CKrDocument.h"
#include "documents/CKrDocumentManager.h"
#include "documents/CIdsManager.h"
#include "events/CEventsCaller.h"
#include "IKrObjects/IKrObjManager.h"
#include "KrTypGlobals.h"
#include "cadhost.h"
#include "host/common/host_fixture.h"
#include "krcore_testing.h"
#include "krplatform_control.h"
#include "krsStream.h"
#include "krs_win.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

namespace krs::test {

using DocumentPtr = MComQIPtr<IKrDocument, IID_IKrDocument>;

class DocumentsTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        krplatform::reset();
        krplatform::setPrinter([this](const std::wstring& text) { printed.push_back(text); });
        // The gate's native gate (made with the gate's objects) would put the platform's messages on
        // the host's command line: the tests read them from the platform's printer instead.
        nativeGate = gpKrNativeGate;
        gpKrNativeGate = nullptr;
        acDocManager->addReactor(gEventsCaller.documentManagerFace());
        folder =
            std::filesystem::path(::testing::TempDir()) /
            ("krs_documents_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        gKrDocumentManager.setCurrentDocument(nullptr);
        gKrDocumentManager.releaseAll();
        acDocManager->removeReactor(gEventsCaller.documentManagerFace());
        HostTest::TearDown();
        krplatform::reset();
        krplatform::setPrinter(nullptr);
        gpKrNativeGate = nativeGate;
        std::filesystem::remove_all(folder);
    }

    // A drawing file name in the test's folder, in the host's (Windows) form.
    std::wstring pathOf(const std::string& name) const {
        return KrsWinToWindowsPath((folder / name).string());
    }

    static CKrDocument* gate(IKrDocument* document) {
        return document ? static_cast<CKrDocument*>(document->getInterface(CLSID_CKrDocument)) : nullptr;
    }
    static bool known(const krsWorkID& id) { return gpKrObjManager && gpKrObjManager->IsKnown(id); }

    // A platform stream holding `bytes` as its content (a stream's own bytes, as objects produce them).
    static IKrsStream* streamWith(const std::string& text) {
        IKrsStream* stream = nullptr;
        EXPECT_EQ(krsCreateStream(&stream, KRS_STREAM_FORMAT_DEFAULT), S_OK);
        if (stream) {
            EXPECT_EQ(stream->writeBlock(text.data(), static_cast<uint32_t>(text.size())), S_OK);
        }
        return stream;
    }
    static IKrsStream* emptyStream() {
        IKrsStream* stream = nullptr;
        EXPECT_EQ(krsCreateStream(&stream, KRS_STREAM_FORMAT_DEFAULT), S_OK);
        return stream;
    }
    static std::string bytesOf(IKrsStream* stream) {
        const auto* bytes = static_cast<const char*>(stream->getBuffer(1));
        return bytes ? std::string(bytes, stream->getSize()) : std::string();
    }

    std::filesystem::path folder;
    std::vector<std::wstring> printed;
    IKrNativeGate* nativeGate = nullptr;
};

} // namespace krs::test
