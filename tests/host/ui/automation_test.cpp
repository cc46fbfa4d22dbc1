// The automation object model (the support path, menu groups, toolbars, the menu bar, documents)
// with failures injected per call, and the Properties palette's registries.
#include "common/screen_fixture.h"

#include <memory>

namespace {

using AutomationModel = krs::test::ScreenTest;
using PropertiesPalette = krs::test::ScreenTest;

// Ref holds one COM reference and releases it at the end of its scope, so a test can walk from the
// application object down to toolbars, menus and documents and leave at any failed assertion
// without leaking. Strings handed out on the way pass through text(), which frees them. The
// palette tests go the other way: TestProperty and TestSource are COM objects on the test's stack
// which the host is given to hold. Console commands then make the palette show them, and the tests
// check that it connects, disconnects and gives back its references.
template <class T> struct Ref {
    T* p = nullptr;
    ~Ref() {
        // The pointer is still null when the call that should have filled it failed, as with the
        // menu groups under an injected fault.
        if (p)
            p->Release();
    }
    // The call writes straight into the pointer, and what the Ref held before is not released
    // here.
    T** out() { return &p; }
    T* operator->() const { return p; }
};

// Takes the string over: it is freed here, so the caller must not touch it again. A null string
// gives an empty one, and SysFreeString accepts null.
std::wstring text(BSTR value) {
    std::wstring copy = value ? value : L"";
    SysFreeString(value);
    return copy;
}

// The function returns nothing because ASSERT macros need a void function. A failure here leaves
// this helper but not the test that called it.
void application(Ref<IAcadApplication>& app) {
    // With false no reference is added for the caller, so this pointer is not released; the
    // QueryInterface below adds the one that the Ref gives back.
    IDispatch* dispatch = AcadGetIDispatch(false);
    ASSERT_NE(dispatch, nullptr);
    ASSERT_EQ(dispatch->QueryInterface(IID_IAcadApplication, reinterpret_cast<void**>(app.out())), S_OK);
}

TEST_F(AutomationModel, TheSupportPathChangesAndAnInjectedFailureReachesTheCaller) {
    Ref<IAcadApplication> app;
    application(app);
    Ref<IAcadPreferences> preferences;
    ASSERT_EQ(app->get_Preferences(preferences.out()), S_OK);
    Ref<IAcadPreferencesFiles> files;
    ASSERT_EQ(preferences->get_Files(files.out()), S_OK);
    BSTR path = nullptr;
    ASSERT_EQ(files->get_SupportPath(&path), S_OK);
    const std::wstring before = text(path);
    const std::wstring after = before + L";C:\\Krs\\Data";
    // The temporary _bstr_t lives to the end of the full expression, so its string stays valid
    // during the call.
    ASSERT_EQ(files->put_SupportPath(_bstr_t(after.c_str()).GetBSTR()), S_OK);
    ASSERT_EQ(files->get_SupportPath(&path), S_OK);
    EXPECT_EQ(text(path), after);

    cadhost::injectFault("IAcadPreferencesFiles::put_SupportPath", E_ACCESSDENIED);
    EXPECT_EQ(files->put_SupportPath(_bstr_t(L"C:\\Other").GetBSTR()), E_ACCESSDENIED);
    // The failed call must not have changed anything, so the path still reads as it did before.
    ASSERT_EQ(files->get_SupportPath(&path), S_OK);
    EXPECT_EQ(text(path), after);
    cadhost::injectFault("IAcadApplication::get_MenuGroups", E_FAIL);
    Ref<IAcadMenuGroups> groups;
    EXPECT_EQ(app->get_MenuGroups(groups.out()), E_FAIL);
    // A call that fails by injection is still recorded, followed by its fault line with the code
    // as a decimal number. get_MenuGroups shows up by its fault alone, because the filter does not
    // ask for that call.
    EXPECT_JOURNAL_IN_ORDER(
        hostJournal({"IAcadPreferencesFiles::put_SupportPath", "fault"}),
        {"IAcadPreferencesFiles::put_SupportPath(" + KrsWinToUtf8(after) + ")",
         "IAcadPreferencesFiles::put_SupportPath(C:\\Other)",
         "fault(IAcadPreferencesFiles::put_SupportPath) = " + std::to_string(E_ACCESSDENIED),
         "fault(IAcadApplication::get_MenuGroups) = " + std::to_string(E_FAIL)});
}

TEST_F(AutomationModel, AMenuGroupLoadedFromTheSupportPathWithItsToolbarsAndMenus) {
    Ref<IAcadApplication> app;
    application(app);
    Ref<IAcadMenuGroups> groups;
    ASSERT_EQ(app->get_MenuGroups(groups.out()), S_OK);
    Ref<IAcadMenuGroup> probe;
    ASSERT_EQ(groups->Load(_bstr_t(L"probe").GetBSTR(), _variant_t(), probe.out()), S_OK);
    // Both failed loads use the same Ref, and neither gives it a group. The codes differ: E_FAIL
    // for a group already loaded, E_INVALIDARG for a file that is not found.
    Ref<IAcadMenuGroup> again;
    EXPECT_EQ(groups->Load(_bstr_t(L"probe.mnu").GetBSTR(), _variant_t(), again.out()),
              E_FAIL); // loaded already
    EXPECT_EQ(groups->Load(_bstr_t(L"missing.mnu").GetBSTR(), _variant_t(), again.out()), E_INVALIDARG);
    LONG count = 0;
    ASSERT_EQ(groups->get_Count(&count), S_OK);
    // The count is the host's own group plus the one loaded; the failed loads added nothing.
    EXPECT_EQ(count, 2);
    Ref<IAcadMenuGroup> second;
    // Items count from 0, so 1 is the second group.
    ASSERT_EQ(groups->Item(_variant_t(1L, VT_I4), second.out()), S_OK);
    BSTR name = nullptr;
    ASSERT_EQ(second->get_Name(&name), S_OK);
    EXPECT_EQ(text(name), L"PROBE");

    Ref<IAcadToolbars> toolbars;
    ASSERT_EQ(probe->get_Toolbars(toolbars.out()), S_OK);
    ASSERT_EQ(toolbars->get_Count(&count), S_OK);
    EXPECT_EQ(count, 2);
    Ref<IAcadToolbar> addon;
    // Item takes a name as well as a number. An unknown name and an index past the end both give
    // E_INVALIDARG, as the checks further down show.
    ASSERT_EQ(toolbars->Item(_variant_t(L"probe addon"), addon.out()), S_OK);
    VARIANT_BOOL visible = VARIANT_TRUE;
    ASSERT_EQ(addon->get_Visible(&visible), S_OK);
    // The toolbar comes out of the menu file hidden; put_Visible below is what shows it.
    EXPECT_EQ(visible, VARIANT_FALSE);
    ASSERT_EQ(addon->get_TagString(&name), S_OK);
    EXPECT_EQ(text(name), L"ID_TbAddon");
    LONG top = 0, left = 0;
    ASSERT_EQ(addon->get_Top(&top), S_OK);
    ASSERT_EQ(addon->get_Left(&left), S_OK);
    EXPECT_EQ(top, 200);
    EXPECT_EQ(left, 100);
    ASSERT_EQ(addon->Float(top, left, 1), S_OK);
    ASSERT_EQ(addon->put_Visible(VARIANT_TRUE), S_OK);
    ASSERT_EQ(addon->get_Visible(&visible), S_OK);
    EXPECT_EQ(visible, VARIANT_TRUE);
    Ref<IAcadToolbarItem> button;
    ASSERT_EQ(addon->AddToolbarButton(_variant_t(0L, VT_I4), _bstr_t(L"Scale").GetBSTR(),
                                      _bstr_t(L"Set the scale").GetBSTR(),
                                      _bstr_t(L"^C^C_.SetScale ").GetBSTR(), _variant_t(false), button.out()),
              S_OK);
    ASSERT_EQ(addon->get_Count(&count), S_OK);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(button->get_Macro(&name), S_OK);
    // The macro has to come back character for character: in a menu macro the trailing space acts
    // as Enter, and without it the command would not start.
    EXPECT_EQ(text(name), L"^C^C_.SetScale ");
    Ref<IAcadToolbar> none;
    EXPECT_EQ(toolbars->Item(_variant_t(7L, VT_I4), none.out()), E_INVALIDARG);
    EXPECT_EQ(toolbars->Item(_variant_t(L"Nothing"), none.out()), E_INVALIDARG);

    // Its popup goes onto the menu bar at the position asked.
    Ref<IAcadPopupMenus> menus;
    ASSERT_EQ(probe->get_Menus(menus.out()), S_OK);
    // The popup is found by its name with the ampersand. A second insertion gives E_FAIL because
    // it is on the bar already, and a name that the group lacks gives E_INVALIDARG.
    ASSERT_EQ(menus->InsertMenuInMenuBar(_bstr_t(L"&Probe").GetBSTR(), _variant_t(1L, VT_I4)), S_OK);
    EXPECT_EQ(menus->InsertMenuInMenuBar(_bstr_t(L"&Probe").GetBSTR(), _variant_t(1L, VT_I4)), E_FAIL);
    EXPECT_EQ(menus->InsertMenuInMenuBar(_bstr_t(L"Other").GetBSTR(), _variant_t(1L, VT_I4)), E_INVALIDARG);
    Ref<IAcadMenuBar> bar;
    ASSERT_EQ(app->get_MenuBar(bar.out()), S_OK);
    ASSERT_EQ(bar->get_Count(&count), S_OK);
    // Three menus were there before and the popup makes four; unloading the group brings the count
    // back to three.
    EXPECT_EQ(count, 4);
    Ref<IAcadPopupMenu> popup;
    ASSERT_EQ(bar->Item(_variant_t(1L, VT_I4), popup.out()), S_OK);
    ASSERT_EQ(popup->get_NameNoMnemonic(&name), S_OK);
    EXPECT_EQ(text(name), L"Probe");
    wchar_t title[32] = {};
    // The same position is read from the main window's real menu, so the object model and the
    // Windows menu are shown to agree. Windows keeps the ampersand that get_NameNoMnemonic leaves
    // out.
    GetMenuStringW(GetMenu(adsw_acadMainWnd()), 1, title, 32, MF_BYPOSITION);
    EXPECT_STREQ(title, L"&Probe");

    // Unloaded, the group's objects answer E_FAIL and its popup leaves the menu bar.
    ASSERT_EQ(probe->Unload(), S_OK);
    // The Ref still holds its reference, so the object exists and can answer with an error
    // although its group is gone.
    EXPECT_EQ(addon->put_Visible(VARIANT_FALSE), E_FAIL);
    ASSERT_EQ(bar->get_Count(&count), S_OK);
    EXPECT_EQ(count, 3);
    // The 0 after the colon ties the fault to that index.
    cadhost::injectFault("IAcadMenuGroups::Item:0", DISP_E_BADINDEX);
    EXPECT_EQ(groups->Item(_variant_t(0L, VT_I4), second.out()), DISP_E_BADINDEX);
}

TEST_F(AutomationModel, TheActiveDocumentGivesTheObjectsOfItsDatabase) {
    const AcDbObjectId id = line(0, 0, 1, 1);
    Ref<IAcadApplication> app;
    application(app);
    Ref<IAcadDocument> active;
    ASSERT_EQ(app->get_ActiveDocument(active.out()), S_OK);
    BSTR name = nullptr;
    ASSERT_EQ(active->get_Name(&name), S_OK);
    EXPECT_EQ(text(name), L"Drawing1.dwg");
    Ref<IDispatch> object;
    // The automation call takes the id in its old integer form, and an integer that is no object's
    // id is refused below.
    ASSERT_EQ(active->ObjectIdToObject(static_cast<LONG_PTR>(id.asOldId()), object.out()), S_OK);
    Ref<IAcadObject> entity;
    ASSERT_EQ(object->QueryInterface(IID_IAcadObject, reinterpret_cast<void**>(entity.out())), S_OK);
    ASSERT_EQ(entity->get_ObjectName(&name), S_OK);
    EXPECT_EQ(text(name), L"AcDbLine");
    ASSERT_EQ(entity->get_Handle(&name), S_OK);
    EXPECT_EQ(text(name), handleOf(id));
    Ref<IDispatch> bad;
    EXPECT_EQ(active->ObjectIdToObject(12345, bad.out()), E_INVALIDARG);
    // The document's own automation object is the same kind of object.
    Ref<IDispatch> own;
    // With true the caller gets a reference of its own, which this Ref releases. That is the
    // difference from the call in application().
    own.p = document->GetIDispatch(true);
    Ref<IAcadDocument> same;
    EXPECT_EQ(own->QueryInterface(IID_IAcadDocument, reinterpret_cast<void**>(same.out())), S_OK);
}

// ---- the Properties palette ---------------------------------------------------------------------------

class TestProperty : public IDynamicProperty {
public:
    explicit TestProperty(std::wstring name, double value) : name_(std::move(name)), value_(value) {}
    // Following the COM rule, a pointer given out carries a new reference, and an unknown
    // interface sets the result to null.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        *out = IsEqualIID(riid, IID_IDynamicProperty) || IsEqualIID(riid, IID_IUnknown) ? this : nullptr;
        if (*out)
            AddRef();
        return *out ? S_OK : E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    // Reaching zero does not delete the object, because it lives on a test's stack. The count is
    // there to be checked.
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
    HRESULT STDMETHODCALLTYPE GetGUID(GUID* guid) override {
        *guid = GUID_NULL;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDisplayName(BSTR* name) override {
        *name = SysAllocString(name_.c_str());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IsPropertyEnabled(LONG_PTR, BOOL* enabled) override {
        *enabled = TRUE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IsPropertyReadOnly(BOOL* readOnly) override {
        *readOnly = FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDescription(BSTR* text) override { return GetDisplayName(text); }
    HRESULT STDMETHODCALLTYPE GetCurrentValueName(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCurrentValueType(VARTYPE* type) override {
        *type = VT_R8;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCurrentValueData(LONG_PTR, VARIANT* value) override {
        VariantInit(value);
        value->vt = VT_R8;
        // The value goes out as VT_R8, the type that GetCurrentValueType announces.
        value->dblVal = value_;
        return S_OK;
    }
    // The value is stored before the sink is told, so a listener that reads it back gets the new
    // one. The variant's type is not checked, so callers must pass VT_R8.
    HRESULT STDMETHODCALLTYPE SetCurrentValueData(LONG_PTR, const VARIANT value) override {
        value_ = value.dblVal;
        if (sink)
            sink->OnChanged(this);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Connect(IDynamicPropertyNotify* notify) override {
        // The sink is kept without taking a reference, so it is usable only until Disconnect
        // clears it.
        sink = notify;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Disconnect() override {
        sink = nullptr;
        return S_OK;
    }
    // The 1 is the test's own reference; anything above it is held by someone else.
    ULONG references = 1;
    // Not null exactly while something is connected, which is how the tests see what the palette
    // does.
    IDynamicPropertyNotify* sink = nullptr;

private:
    std::wstring name_;
    double value_;
};

class TestSource : public IPropertySource {
public:
    explicit TestSource(TestProperty* property) : property_(property) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
    HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) override {
        *name = SysAllocString(L"KrsSource");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetProperties(IUnknown* object, VARIANT* properties) override {
        // Records whether the latest call came with an object, so a test can tell that the palette
        // asked about the selected entity.
        asked = object != nullptr;
        SAFEARRAY* array = SafeArrayCreateVector(VT_UNKNOWN, 0, 1);
        LONG i = 0;
        // For VT_UNKNOWN the function takes the interface pointer itself and adds a reference for
        // the array. Clearing the variant destroys the array and gives that reference back.
        SafeArrayPutElement(array, &i, static_cast<IUnknown*>(property_));
        VariantInit(properties);
        // The type has to name both the array and its elements, or VariantClear would not know to
        // release them.
        properties->vt = VT_ARRAY | VT_UNKNOWN;
        properties->parray = array;
        return S_OK;
    }
    ULONG references = 1;
    bool asked = false;

private:
    // Not owned, so the property has to outlive the source; the test declares it first.
    TestProperty* property_;
};

template <class Protocol> Protocol* protocolOfDatabase() {
    // The palette's registries are protocol extensions on the database's class: queryX finds the
    // one for this protocol and the cast gives it its type.
    return Protocol::cast(AcDbDatabase::desc()->queryX(Protocol::desc()));
}

TEST_F(PropertiesPalette, ShowsClassAndSourcePropertiesAndHearsTheirChanges) {
    TestProperty length(L"Length", 10), mark(L"Mark", 3);
    TestSource source(&mark);
    auto* factory = protocolOfDatabase<OPMPropertyExtensionFactory>();
    auto* sources = protocolOfDatabase<OPMPerInstancePropertySources>();
    auto* perInstance = protocolOfDatabase<OPMPerInstancePropertyExtensionFactory>();
    ASSERT_TRUE(factory && sources && perInstance);

    OPMPropertyExtension* lines = factory->CreateOPMObjectProtocol(AcDbLine::desc());
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->GetPropertyManager()->AddProperty(&length), S_OK);
    // S_FALSE is a success code, so a test with SUCCEEDED would not tell a repeated property from
    // a new one.
    EXPECT_EQ(lines->GetPropertyManager()->AddProperty(&length), S_FALSE);
    EXPECT_TRUE(sources->AddPropertySourceAt(_bstr_t(L"KrsSource").GetBSTR(), &source));
    // Source names are compared without regard to case, so this one is taken already.
    EXPECT_FALSE(sources->AddPropertySourceAt(_bstr_t(L"krssource").GetBSTR(), &source));
    // Names given to the parent class reach its children.
    EXPECT_TRUE(perInstance->CreateOPMPerInstancePropertyExtender(AcDbCurve::desc())
                    ->AddObjectPropertySourceName(_bstr_t(L"KrsSource").GetBSTR()));
    VARIANT names;
    // The name was given to AcDbCurve, yet it is AcDbLine that is asked here.
    ASSERT_TRUE(perInstance->CreateOPMPerInstancePropertyExtender(AcDbLine::desc())
                    ->GetObjectPropertySourceNames(&names));
    EXPECT_EQ(names.vt, VT_ARRAY | VT_BSTR);
    LONG upper = -1;
    SafeArrayGetUBound(names.parray, 1, &upper);
    // An upper bound of 0 means one element, as the array starts at 0; the initial -1 would mean
    // none.
    EXPECT_EQ(upper, 0);
    VariantClear(&names);

    const AcDbObjectId id = line(0, 0, 10, 0);
    // The handle answers the selection prompt and the empty line ends it. Length then comes from
    // the class's property manager and Mark from the source, so the transcript shows both ways in.
    EXPECT_TRUE(run("PROPERTIES\n" + KrsWinToUtf8(handleOf(id)) + "\n\n"));
    EXPECT_TRUE(transcriptHas(L"Properties of 1 object(s) (AcDbLine):\n  Length = 10\n  Mark = 3\n"));
    EXPECT_TRUE(source.asked);
    ASSERT_NE(length.sink, nullptr); // the palette connected to what it shows
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_R8;
    value.dblVal = 12;
    // Plays the part of application code changing the value: the property tells its sink, and the
    // palette reports the change once.
    length.SetCurrentValueData(static_cast<LONG_PTR>(id.asOldId()), value);
    EXPECT_TRUE(transcriptHas(L"Properties palette: Length changed.\n"));
    EXPECT_EQ(hostJournal({"OnChanged"}).entries().size(), 1u);
    VARIANT shown;
    ASSERT_EQ(length.sink->GetCurrentSelectionSet(&shown), S_OK);
    EXPECT_EQ(shown.vt, VT_ARRAY | VT_UNKNOWN);
    VariantClear(&shown);

    EXPECT_TRUE(run("PROPERTIESCLOSE\n"));
    // Closing the palette disconnects it although the property is still registered.
    EXPECT_EQ(length.sink, nullptr);
    EXPECT_TRUE(sources->RemovePropertySourceAt(_bstr_t(L"KrsSource").GetBSTR()));
    EXPECT_EQ(lines->GetPropertyManager()->RemoveProperty(&length), S_OK);
    // Reset comes before the counts, since the host may hold references until then. Each object
    // must be back to its own single reference, because all three are about to leave the stack.
    cadhost::reset(); // the host lets go of what it held
    EXPECT_EQ(length.references, 1u);
    EXPECT_EQ(source.references, 1u);
    EXPECT_EQ(mark.references, 1u);
}

TEST_F(PropertiesPalette, ConnectsWhileOpenToTheRunningCommandsProperties) {
    TestProperty scale(L"Scale", 1);
    auto* factory = protocolOfDatabase<OPMPropertyExtensionFactory>();
    IPropertyManager* manager = factory->CreateOPMCommandProtocol(L"SETVAR")->GetPropertyManager();
    // The empty line selects nothing, but the palette opens and stays open for the command that
    // follows.
    EXPECT_TRUE(run("PROPERTIES\n\n"));
    // Inside SETVAR its properties come and the palette connects to them.
    struct During : AcEditorReactor {
        IPropertyManager* manager;
        TestProperty* property;
        void commandWillStart(const ACHAR* name) override {
            // The reactor hears of other commands too, so the name is checked. The property is
            // added when the palette is already open, which forces it to connect to something that
            // was not there before.
            if (std::wstring(name) == L"SETVAR")
                manager->AddProperty(property);
        }
    } during;
    during.manager = manager;
    during.property = &scale;
    acedEditor()->addReactor(&during);
    EXPECT_TRUE(run("SETVAR\nUSERI1\n1\n"));
    // The reactor is a local object, so it has to be taken off the editor before the test returns.
    acedEditor()->removeReactor(&during);
    EXPECT_NE(scale.sink, nullptr);
    LONG count = 0;
    EXPECT_EQ(manager->GetDynamicPropertyCount(&count), S_OK);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(manager->RemoveProperty(&scale), S_OK);
    // Removing the property also disconnects the palette, though nobody closed it, so no sink is
    // left on a property that is about to go.
    EXPECT_EQ(scale.sink, nullptr);
}

} // namespace
