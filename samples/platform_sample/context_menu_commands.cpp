// The frame's context menu items and their commands (see the header).
#include "context_menu_commands.h"

#include "IKrObjects/IKrContext.h"
#include "KRSTypes/krsCmd.h"
#include "host_api.h"

#include <cwchar>

namespace {

// The bit of an item's flags that offers it for one selected object only.
constexpr uint32_t kSingleObjectItem = 0x1;

void frameInfoCommand(void*) {
    acutPrintf(L"\nFRAMEINFO: the frame's menu command ran.\n");
}

void frameHelloCommand(void*) {
    acutPrintf(L"\nFRAMEHELLO: hello from the frame's menu.\n");
}

// The descriptor's first reserved text names the command's icon in the product's resource module.
krsCmd makeIconCommand(KrsCmdCallback callback, const wchar_t* name, const wchar_t* icon) {
    krsCmd command(callback, name);
    std::wcsncpy(command.m_szReserved1, icon, krsCmd::kNameSize - 1);
    return command;
}

// In static storage: the platform may keep the descriptor itself instead of a copy.
krsCmd gFrameInfoCommand = makeIconCommand(frameInfoCommand, L"FRAMEINFO", L"ICON_FRAMEINFO");
krsCmd gFrameHelloCommand(frameHelloCommand, L"FRAMEHELLO");

KrContextMenuItem menuItem(const wchar_t* text, const wchar_t* command, uint32_t flags = 0) {
    KrContextMenuItem item;
    item.m_text = text;
    item.m_name = command;
    item.m_nFlags = flags;
    return item;
}

} // namespace

void frameContextMenu(KrsArray<KrContextMenuItem>& items) {
    items.Add(menuItem(L"Frame info", L"FRAMEINFO", kSingleObjectItem));
    items.Add(KrContextMenuItem());
    KrContextMenuItem more = menuItem(L"More", L"");
    more.m_subMenu.Add(menuItem(L"Say hello", L"FRAMEHELLO"));
    items.Add(more);
}

void registerContextMenuCommands(IKrContext* context) {
    context->RegisterCommand(&gFrameInfoCommand);
    context->RegisterCommand(&gFrameHelloCommand);
}
