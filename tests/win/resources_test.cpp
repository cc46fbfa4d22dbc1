// Resources as data beside a module: strings and bitmaps in English and Russian, dialog templates.
// Each test copies a small module into a folder of its own and writes its resource file there.
#include "gdiplus.h"
#include "krs_win.h"
#include "krs_win_ui.h"
#include "mfc_window.h"
#include "windows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A BMP file of `width` x `height` pixels given as 0xAARRGGBB, bottom-up unless `topDown`.
std::string bmp(int width, int height, const std::vector<uint32_t>& pixels, int bits, bool topDown) {
    // BMP rows are padded to a multiple of 4 bytes. Two pixels of 24 bits make 48 bits, (48 + 31)
    // / 32 = 2 words, so the row takes 8 bytes for 6 bytes of colour.
    const int stride = ((width * bits + 31) / 32) * 4;
    std::string data(static_cast<size_t>(stride * height), '\0');
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            const uint32_t p = pixels[static_cast<size_t>(row * width + col)];
            // `pixels` starts with the top row. In a bottom-up file of height 2, row 0 therefore
            // goes to file row 2 - 1 - 0 = 1.
            const int fileRow = topDown ? row : height - 1 - row;
            char* d = &data[static_cast<size_t>(fileRow * stride + col * bits / 8)];
            // The file stores blue, green, red. A fourth byte exists only with 32 bits; written
            // into a 24-bit row it would fall on the next pixel or the padding.
            d[0] = static_cast<char>(p & 0xFF);
            d[1] = static_cast<char>((p >> 8) & 0xFF);
            d[2] = static_cast<char>((p >> 16) & 0xFF);
            if (bits == 32)
                d[3] = static_cast<char>(p >> 24);
        }
    // Appends the low `n` bytes of `v`, lowest first, so the header depends neither on the host's
    // byte order nor on struct padding.
    auto le = [](std::string& s, uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    std::string file = "BM";
    // The pixels follow 14 bytes of file header and 40 of bitmap header, hence the offset 54. The
    // 2 x 2 icon of 24 bits has 16 bytes of rows and makes a file of 70.
    le(file, static_cast<uint32_t>(54 + data.size()), 4);
    le(file, 0, 4);
    le(file, 54, 4);
    le(file, 40, 4);
    le(file, static_cast<uint32_t>(width), 4);
    // A negative height marks a top-down file. The cast keeps its two's complement bits, so -1 is
    // stored as FF FF FF FF.
    le(file, static_cast<uint32_t>(topDown ? -height : height), 4);
    le(file, 1, 2);
    le(file, static_cast<uint32_t>(bits), 2);
    le(file, 0, 4);
    le(file, static_cast<uint32_t>(data.size()), 4);
    le(file, 2835, 4);
    le(file, 2835, 4);
    le(file, 0, 4);
    le(file, 0, 4);
    return file + data;
}

// Gives a test the loaded `module` and the folder with its resource file and pictures, which tests
// may rewrite through `write`. The resource file has the module's base name and lies beside it.
// The language is set to English at both ends, because tests switch the thread to Russian and do
// not switch back.
class Resources : public ::testing::Test {
protected:
    void SetUp() override {
        char folderTemplate[] = "/tmp/krs_resources_XXXXXX";
        ASSERT_NE(mkdtemp(folderTemplate), nullptr);
        folder = folderTemplate;
        const std::string original = KrsWinToPosixPath(KrsWinResolveModule(L"TestOrdinals.dll"));
        ASSERT_FALSE(original.empty());
        // The copy gets a name of its own, so it and its resource file are separate from the
        // original module and whatever lies beside that.
        fs::copy_file(original, folder / "ResProbe.so");
        fs::create_directories(folder / "icons");
        write("icons/edit.bmp", bmp(2, 2, {0xFF102030, 0xFFC0C0C0, 0xFF000000, 0xFFFFFFFF}, 24, false));
        write("icons/edit_ru.bmp", bmp(1, 1, {0xFFAA0000}, 24, false));
        write("icons/alpha.bmp", bmp(2, 1, {0x80112233, 0x00445566}, 32, true));
        write("icons/broken.bmp", "BMnot really");
        write("outside.bmp", bmp(1, 1, {0xFF000000}, 24, false));
        // The raw literal leaves backslashes alone, so \n, \" and \x0021 reach the resource reader
        // as escapes. Some entries have no Russian form, which makes the fallback to English
        // visible, and the Russian dialog has one control fewer, which shows which template was
        // read.
        write("ResProbe.resources", R"(# resources of the probe
[strings]
21 = "Drawings (*.dwg)|*.dwg|All Files (*.*)|*.*||"
32872 = "\nSpecify objects:"
20 = "Model"
7 = "Custom \"toolbar\"\x0021"
[strings russian]
21 = "Чертежи (*.dwg)|*.dwg|Все файлы (*.*)|*.*||"
20 = "Модель"
[bitmaps]
ICON_EDIT = "icons/edit.bmp"
200 = "icons/alpha.bmp"
BROKEN = "icons/broken.bmp"
ESCAPE = "../outside.bmp"
[bitmaps russian]
ICON_EDIT = "icons/edit_ru.bmp"
[dialog 30027]
style = child
size = 200, 100
caption = "Preview"
control = 30045, "STATIC", "", 9, 29, 132, 104
control = 30050, "BUTTON", "Relative path", 6, 144, 80, 10
[dialog 30027 russian]
style = child
size = 200, 100
caption = "Просмотр"
control = 30045, "STATIC", "", 9, 29, 132, 104
)");
        module = LoadLibraryW(KrsWinToWindowsPath((folder / "ResProbe.so").string()).c_str());
        ASSERT_NE(module, nullptr);
        SetThreadUILanguage(LANG_ENGLISH_US);
    }
    void TearDown() override {
        SetThreadUILanguage(LANG_ENGLISH_US);
        // TearDown also runs when an assertion stopped SetUp early, and `module` is then still
        // null.
        if (module)
            FreeLibrary(module);
        // The folder goes only after the module in it has been unloaded.
        fs::remove_all(folder);
    }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }
    // Returns the text for `id`, or an empty string when there is none. The result is cut at 255
    // characters by the buffer.
    std::wstring load(UINT id) {
        wchar_t buffer[256] = {};
        LoadStringW(module, id, buffer, 256);
        return buffer;
    }
    fs::path folder;
    HMODULE module = nullptr;
};

TEST_F(Resources, StringsByIdInEnglishAndRussian) {
    EXPECT_EQ(load(21), L"Drawings (*.dwg)|*.dwg|All Files (*.*)|*.*||");
    EXPECT_EQ(load(32872), L"\nSpecify objects:");
    // Both escapes are decoded: \" to a quote and \x0021 to the character with code 0x21, "!".
    EXPECT_EQ(load(7), L"Custom \"toolbar\"!");
    SetThreadUILanguage(LANG_RUSSIAN_RU);
    EXPECT_EQ(GetThreadUILanguage(), LANG_RUSSIAN_RU);
    EXPECT_EQ(load(21), L"Чертежи (*.dwg)|*.dwg|Все файлы (*.*)|*.*||");
    EXPECT_EQ(load(20), L"Модель");
    EXPECT_EQ(load(32872), L"\nSpecify objects:"); // no Russian text: the English one
}

TEST_F(Resources, StringBuffersAndMissingStrings) {
    wchar_t small[6] = {L'x'};
    // A size of 3 leaves room for two characters and the terminator, and the count is that of the
    // characters copied.
    EXPECT_EQ(LoadStringW(module, 20, small, 3), 2);
    EXPECT_STREQ(small, L"Mo");
    EXPECT_EQ(LoadStringW(module, 999, small, 6), 0);
    EXPECT_STREQ(small, L"");
    const wchar_t* direct = nullptr;
    // With size 0 nothing is copied: the buffer argument receives a pointer to the stored text.
    // Its length comes from the return value, so the next comparison uses 5 and does not rely on a
    // terminator.
    EXPECT_EQ(LoadStringW(module, 20, reinterpret_cast<LPWSTR>(&direct), 0), 5);
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(std::wstring(direct, 5), L"Model");
    EXPECT_EQ(LoadStringW(nullptr, 20, small, 6), 0); // the test program has no resource file
    // String resources are found in blocks of 16 ids, numbered from 1. Id 20 lies in block 20 / 16
    // + 1 = 2, which exists; id 999 lies in block 63, which has no strings.
    EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(20 / 16 + 1), RT_STRING), nullptr);
    EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCEW(999 / 16 + 1), RT_STRING), nullptr);
}

TEST_F(Resources, BitmapsByNameAndIdReadAs32BitPixels) {
    HBITMAP edit = LoadBitmapW(module, L"icon_edit"); // names compare without regard to case
    ASSERT_NE(edit, nullptr);
    BITMAP info{};
    ASSERT_EQ(GetObjectW(edit, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 2);
    EXPECT_EQ(info.bmHeight, 2);
    EXPECT_EQ(info.bmBitsPixel, 32);
    uint32_t pixels[4] = {};
    ASSERT_EQ(GetBitmapBits(edit, sizeof pixels, pixels), static_cast<LONG>(sizeof pixels));
    // Rows from the top; a 24-bit file reads as opaque; the grey of transparent icon backgrounds.
    EXPECT_EQ(pixels[0], 0xFF102030u);
    EXPECT_EQ(pixels[1], 0xFFC0C0C0u);
    EXPECT_EQ(pixels[3], 0xFFFFFFFFu);
    EXPECT_TRUE(DeleteObject(edit));
    // The first delete ended the handle, so a second one must report failure.
    EXPECT_FALSE(DeleteObject(edit));

    HBITMAP alpha = LoadBitmapW(module, MAKEINTRESOURCEW(200));
    ASSERT_NE(alpha, nullptr);
    ASSERT_EQ(GetBitmapBits(alpha, 8, pixels), 8);
    EXPECT_EQ(pixels[0], 0x80112233u); // a 32-bit file keeps its alpha
    EXPECT_EQ(pixels[1], 0x00445566u);
    DeleteObject(alpha);

    SetThreadUILanguage(LANG_RUSSIAN_RU);
    HBITMAP russian = LoadBitmapW(module, L"ICON_EDIT");
    ASSERT_NE(russian, nullptr);
    ASSERT_EQ(GetObjectW(russian, sizeof info, &info), static_cast<int>(sizeof info));
    // The Russian picture is 1 pixel wide and the English one 2, so the width tells which was
    // loaded.
    EXPECT_EQ(info.bmWidth, 1);
    DeleteObject(russian);
}

TEST_F(Resources, BadBitmapsAreRefused) {
    testing::internal::CaptureStderr();
    // The file does begin with "BM", so a look at the first two letters alone would accept it; its
    // 12 bytes are too few for the headers.
    EXPECT_EQ(LoadBitmapW(module, L"BROKEN"), nullptr);
    EXPECT_EQ(LoadBitmapW(module, L"ESCAPE"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(LoadBitmapW(module, L"NOSUCH"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("not a BMP file"), std::string::npos);
    EXPECT_NE(err.find("outside its module's folder"), std::string::npos);
}

TEST_F(Resources, DialogTemplatesInPixelsAndAsWindows) {
    KrsWinDialogTemplate t;
    ASSERT_TRUE(KrsWinLoadDialogTemplate(module, MAKEINTRESOURCEW(30027), t));
    EXPECT_TRUE(t.child);
    EXPECT_EQ(t.caption, L"Preview");
    // Four horizontal units make one base width and eight vertical units one base height: 200 * 6
    // / 4 = 300, and 100 * 13 / 8 = 162.5, rounded to 163.
    EXPECT_EQ(t.size.cx, 300); // dialog units of 6 by 13 pixel base units
    EXPECT_EQ(t.size.cy, 163);
    ASSERT_EQ(t.controls.size(), 2u);
    EXPECT_EQ(t.controls[1].id, 30050);
    EXPECT_EQ(t.controls[1].text, L"Relative path");
    // "#30027" is the text form of the numeric id, so it finds the same template as
    // MAKEINTRESOURCEW(30027).
    EXPECT_NE(FindResourceW(module, L"#30027", RT_DIALOG), nullptr);
    EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCEW(1007), RT_DIALOG), nullptr);

    HWND parent =
        CreateWindowExW(0, L"#32770", L"frame", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    // The lambda may capture nothing, since it has to convert to a plain dialog procedure pointer.
    // Static variables carry out what it sees.
    static LPARAM initParam = 0;
    static HWND focusControl = nullptr;
    auto procedure = [](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            initParam = lParam;
            focusControl = reinterpret_cast<HWND>(wParam);
        }
        return FALSE;
    };
    // The last argument arrives as lParam of WM_INITDIALOG, which is sent before this call
    // returns, so the checks can follow at once.
    HWND page = CreateDialogParamW(module, MAKEINTRESOURCEW(30027), parent, procedure, 77);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(initParam, 77);
    EXPECT_EQ(GetParent(page), parent);
    HWND preview = GetDlgItem(page, 30045);
    // WM_INITDIALOG names in wParam the control due to get the focus, here the first one of the
    // template.
    EXPECT_EQ(focusControl, preview);
    HWND check = GetDlgItem(page, 30050);
    ASSERT_NE(check, nullptr);
    SendMessageW(check, 0x00F1, 1, 0); // BM_SETCHECK
    EXPECT_EQ(SendMessageW(check, 0x00F0, 0, 0), 1);
    // Destroying the parent takes its child windows along, so the page needs no call of its own.
    DestroyWindow(parent);
    EXPECT_FALSE(IsWindow(page));

    SetThreadUILanguage(LANG_RUSSIAN_RU);
    // Loads into the same `t` again: one control afterwards shows that the earlier two were
    // replaced and not added to.
    ASSERT_TRUE(KrsWinLoadDialogTemplate(module, MAKEINTRESOURCEW(30027), t));
    EXPECT_EQ(t.caption, L"Просмотр");
    EXPECT_EQ(t.controls.size(), 1u);
}

TEST_F(Resources, BadLinesAreSkippedAndAChangedFileIsReadAgain) {
    // This first read makes the module's resources known, so the write below tests that they are
    // read again.
    EXPECT_EQ(load(20), L"Model");
    write("ResProbe.resources", "[strings]\n20 = \"Layout\"\n21 = unquoted\nnonsense\n70000 = \"too big\"\n"
                                "22 = \"bad \\q escape\"\n[sounds]\n23 = \"x\"\n[strings]\n24 = \"kept\"\n");
    // The file is read again when its size or time changed.
    testing::internal::CaptureStderr();
    EXPECT_EQ(load(20), L"Layout");
    // One request for string 20 brings out the messages for all the bad lines, so the whole file
    // is parsed at that read.
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(load(21), L"");
    EXPECT_EQ(load(22), L"");
    EXPECT_EQ(load(24), L"kept");
    for (const char* line : {":3:", ":4:", ":5:", ":6:", ":7:", ":8:"})
        EXPECT_NE(err.find(line), std::string::npos) << line;
    EXPECT_EQ(KrsWinResourceFile(module), KrsWinToWindowsPath((folder / "ResProbe.resources").string()));
}

} // namespace

// ---- MFC dialogs on the module's templates ---------------------------------------------------------------

namespace {

// Counts the calls that its window makes on the object. WM_SIZE is counted and still passed to the
// base class, which has to see every message. PostNcDestroy only counts and does not delete the
// object, since the test keeps pages on the stack.
class PreviewPage : public CDialog {
public:
    int initialised = 0, sized = 0, gone = 0;
    BOOL OnInitDialog() override {
        ++initialised;
        return TRUE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_SIZE)
            ++sized;
        return CDialog::WindowProc(message, wParam, lParam);
    }
    void PostNcDestroy() override { ++gone; }
};

// Notes the path at each name change and redraws control 30045, which comes from the template the
// test sets in m_ofn. Both happen while the dialog's windows exist; `previewFound` keeps the
// result of the last change.
class DrawingDialog : public CFileDialog {
public:
    using CFileDialog::CFileDialog;
    std::vector<std::wstring> changes;
    bool previewFound = false;
    void OnFileNameChange() override {
        changes.push_back(static_cast<const wchar_t*>(GetPathName()));
        previewFound = GetDlgItem(30045) != nullptr;
        if (CWnd* preview = GetDlgItem(30045))
            preview->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
};

TEST_F(Resources, ADialogObjectGetsItsWindowsMessages) {
    // Create is given only a template id, so it looks in the module set here. The setting outlives
    // the test and is put back to null at the end, before TearDown unloads the module.
    AfxSetResourceHandle(module);
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, L"#32770", L"Options", WS_POPUP, CRect(0, 0, 500, 400), nullptr, 0));
    PreviewPage page;
    ASSERT_TRUE(page.Create(30027, &frame));
    EXPECT_EQ(page.initialised, 1);
    // The permanent map must hold the page object itself, as messages for the window could not
    // reach its overrides otherwise.
    EXPECT_EQ(CWnd::FromHandlePermanent(page.m_hWnd), &page);
    EXPECT_EQ(page.GetParent(), &frame);
    ASSERT_NE(page.GetDlgItem(30045), nullptr);
    page.MoveWindow(0, 0, 120, 80);
    // One is the total since construction, so creating the page counted no WM_SIZE and the move
    // exactly one.
    EXPECT_EQ(page.sized, 1);
    // The page goes down with its parent: it gets PostNcDestroy once, and its handle is cleared,
    // so no dead handle stays in the object.
    frame.DestroyWindow();
    EXPECT_EQ(page.gone, 1);
    EXPECT_EQ(page.m_hWnd, nullptr);
    PreviewPage missing;
    EXPECT_FALSE(missing.Create(1007, nullptr));
    AfxSetResourceHandle(nullptr);
}

TEST_F(Resources, AFileDialogAsksUntilTheNameFitsAndRefreshesItsPreview) {
    const std::string existing = (folder / "plan.dwg").string();
    write("plan.dwg", "drawing");
    std::vector<KrsWinFileDialogRequest> requests;
    // The first answer names a file that does not exist, and OFN_FILEMUSTEXIST makes the dialog
    // ask again. The second is "plan" without an ending, which the default "dwg" completes to the
    // existing plan.dwg.
    KrsWinSetFileDialogHandler([&](const KrsWinFileDialogRequest& request) -> std::optional<std::wstring> {
        requests.push_back(request);
        return requests.size() == 1 ? KrsWinToWindowsPath((folder / "missing").string())
                                    : KrsWinToWindowsPath((folder / "plan").string());
    });
    DrawingDialog dialog(TRUE, L"dwg", L"start.dwg", OFN_HIDEREADONLY, L"Drawings (*.dwg)|*.dwg||");
    // Flags are added with |= to keep those from the constructor. OFN_ENABLETEMPLATE is what makes
    // hInstance and lpTemplateName count.
    dialog.m_ofn.Flags |= OFN_ENABLETEMPLATE | OFN_FILEMUSTEXIST;
    dialog.m_ofn.hInstance = module;
    dialog.m_ofn.lpTemplateName = MAKEINTRESOURCEW(30027);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The handler refers to `requests` on this stack, so it is removed as soon as the dialog is
    // done.
    KrsWinSetFileDialogHandler(nullptr);
    EXPECT_EQ(KrsWinToPosixPath(static_cast<const wchar_t*>(dialog.GetPathName())), existing);
    EXPECT_STREQ(dialog.GetFileExt(), L"dwg");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].initialFile, L"start.dwg");
    EXPECT_EQ(requests[0].filter, L"Drawings (*.dwg)|*.dwg||");
    EXPECT_TRUE(requests[0].refusal.empty());
    EXPECT_NE(requests[1].refusal.find(L"File not found"), std::wstring::npos);
    EXPECT_EQ(dialog.changes.size(), 2u); // each name given, before it is checked
    EXPECT_TRUE(dialog.previewFound);
    EXPECT_EQ(dialog.m_hWnd, nullptr); // the windows are gone once the dialog closed
}

TEST_F(Resources, AFileDialogWithoutAnswersIsCancelled) {
    // Records and queued answers are shared by the whole process, and the exact count of 3 below
    // needs an empty start.
    KrsWinClearFileDialogs();
    CFileDialog dialog(FALSE, L"dwg");
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // An empty answer stands for a cancelled dialog, the same result as having no answer queued.
    KrsWinQueueFileDialogAnswer(L"");
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    KrsWinQueueFileDialogAnswer(KrsWinToWindowsPath((folder / "out").string()));
    EXPECT_EQ(dialog.DoModal(), IDOK); // a save dialog takes a new file
    EXPECT_STREQ(dialog.GetFileName(), L"out.dwg");
    const auto shown = KrsWinFileDialogs();
    // Cancelled dialogs are recorded as well: two cancelled and one accepted.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_FALSE(shown[0].open);
    EXPECT_EQ(shown[0].title, L"Save As");
    KrsWinClearFileDialogs();
}

} // namespace

TEST_F(Resources, GdiplusBitmapsFromResourcesReadAndWritePixels) {
    using namespace Gdiplus;
    ULONG_PTR token = 0;
    GdiplusStartupInput input;
    // GDI+ has to be started before the first Bitmap is made.
    ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);

    std::unique_ptr<Bitmap> icon(Bitmap::FromResource(module, L"ICON_EDIT"));
    ASSERT_EQ(icon->GetLastStatus(), Ok);
    EXPECT_EQ(icon->GetWidth(), 2u);
    EXPECT_EQ(icon->GetHeight(), 2u);
    // A part in 32-bit ARGB whose grey background is made transparent, as menus want their icons.
    std::unique_ptr<Bitmap> part(icon->Clone(Rect(1, 0, 1, 2), PixelFormat32bppARGB));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetPixelFormat(), PixelFormat32bppARGB);
    Color color;
    // The part is the icon's right column: its (0, 0) is the icon's (1, 0), the grey, and its (0,
    // 1) is the icon's (1, 1), white.
    ASSERT_EQ(part->GetPixel(0, 0, &color), Ok);
    EXPECT_EQ(color.GetValue(), Color(192, 192, 192).GetValue());
    ASSERT_EQ(part->SetPixel(0, 0, Color(0, 192, 192, 192)), Ok);
    part->GetPixel(0, 0, &color);
    // Alpha 0 leaves the colour bytes as given, so the value is 0x00C0C0C0 and not 0.
    EXPECT_EQ(color.GetValue(), 0x00C0C0C0u);
    part->GetPixel(0, 1, &color);
    EXPECT_EQ(color.GetValue(), 0xFFFFFFFFu);
    // The part is 1 pixel wide, so x = 1 is outside. The failure is also kept as the bitmap's last
    // status.
    EXPECT_EQ(part->GetPixel(1, 0, &color), InvalidParameter);
    EXPECT_EQ(part->GetLastStatus(), InvalidParameter);
    // The rectangle reaches x = 1 + 2 = 3 in a bitmap 2 wide; it is refused as a whole, not
    // clipped.
    EXPECT_EQ(icon->Clone(Rect(1, 1, 2, 2), PixelFormat32bppARGB), nullptr); // beyond the bitmap

    std::unique_ptr<Bitmap> alpha(Bitmap::FromResource(module, MAKEINTRESOURCEW(200)));
    alpha->GetPixel(0, 0, &color);
    EXPECT_EQ(color.GetValue(), 0x80112233u);
    // A format without alpha keeps its pixels opaque.
    std::unique_ptr<Bitmap> opaque(alpha->Clone(0, 0, 2, 1, PixelFormat32bppRGB));
    // In the file this pixel is 0x00445566; the clone's format has no alpha, so it reads with 0xFF
    // in its place.
    opaque->GetPixel(1, 0, &color);
    EXPECT_EQ(color.GetValue(), 0xFF445566u);
    HBITMAP gdi = LoadBitmapW(module, MAKEINTRESOURCEW(200));
    std::unique_ptr<Bitmap> fromGdi(Bitmap::FromHBITMAP(gdi, nullptr));
    // The handle is deleted before the pixel is read, so `fromGdi` must have pixels of its own.
    DeleteObject(gdi);
    fromGdi->GetPixel(1, 0, &color);
    EXPECT_EQ(color.GetA(), 255);

    // A missing resource still gives a bitmap, which says so.
    std::unique_ptr<Bitmap> missing(Bitmap::FromResource(module, L"NOSUCH"));
    // Callers must ask GetLastStatus, since a null check does not notice the missing resource.
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetLastStatus(), InvalidParameter);
    EXPECT_EQ(missing->GetWidth(), 0u);
    EXPECT_EQ(missing->Clone(0, 0, 1, 1, PixelFormat32bppARGB), nullptr);

    Bitmap empty(16, 16, PixelFormat32bppARGB);
    // (15, 15) is the last pixel of a 16 x 16 bitmap; a new one starts out fully transparent, with
    // all bytes zero.
    empty.GetPixel(15, 15, &color);
    EXPECT_EQ(color.GetValue(), 0u);
    // A constructor has no return value, so a width of 0 is reported through the status.
    EXPECT_EQ(Bitmap(0, 16).GetLastStatus(), InvalidParameter);
    GdiplusShutdown(token);
}
