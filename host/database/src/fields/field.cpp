// Fields: a code, a format, when to evaluate, and the value last worked out. Filed in DWG as those
// values; in DXF as FIELD (1 evaluator, 2 the code with 3 for what goes beyond 250 characters, 91
// evaluation option, 94 state, 95 evaluation status, 300 value, 301 format, 302 error message).
#include "db_internal.h"
#include "fields/field_evaluation.h"

using namespace cadhost::db;

CADHOST_RX_DEFINE_MEMBERS(AcDbField)

AcDbField::AcDbField(const ACHAR* code, bool) {
    // The result is dropped: a null code is refused there and leaves the members at their initial
    // values.
    setFieldCode(code);
}

// A new code makes the previous result meaningless, so value, state, status and error are all
// reset with it. The format and the evaluation option stay. The flag and the child fields are
// ignored.
Acad::ErrorStatus AcDbField::setFieldCode(const ACHAR* code, FieldCodeFlag, std::vector<AcDbField*>*) {
    if (!code)
        return Acad::eInvalidInput;
    if (Acad::ErrorStatus status = assertWriteEnabled(); status != Acad::eOk)
        return status;
    code_ = code;
    // Until evaluate() runs, the value shows the plain text with a placeholder for each
    // expression.
    value_ = fields::unevaluatedText(code_);
    state_ = kInitialized | kModified;
    status_ = kNotYetEvaluated;
    errorMessage_.clear();
    return Acad::eOk;
}

// Gives the last value when kEvaluatedText is among the flags, otherwise the raw code. The caller
// owns the new string and frees it with acutDelString.
ACHAR* AcDbField::getFieldCode(FieldCodeFlag flag) const {
    return acutNewString(flag & kEvaluatedText ? value_.c_str() : code_.c_str());
}

bool AcDbField::isTextField() const {
    return code_.find(L"%<") == std::wstring::npos;
}

const ACHAR* AcDbField::evaluatorId() const {
    // The buffer is shared by all fields on a thread, so the returned pointer holds until the next
    // call on that thread, even one on another field. Callers that need it longer must copy it.
    static thread_local std::wstring id;
    id = fields::firstEvaluator(code_);
    return id.c_str();
}

Acad::ErrorStatus AcDbField::setEvaluationOption(EvalOption option) {
    return cadhost::db::setField(this, option_, option);
}

Acad::ErrorStatus AcDbField::setFormat(const ACHAR* format) {
    // Null counts as an empty format. The stored value keeps its old formatting until the next
    // evaluate().
    return cadhost::db::setField(this, format_, std::wstring(format ? format : L""));
}

// Recomputes the value if the field's option allows this context. The counters are written before
// the first early return, so a caller can read them whatever the outcome.
Acad::ErrorStatus AcDbField::evaluate(int context, AcDbDatabase* database, int* numFound, int* numEvaluated) {
    if (numFound)
        *numFound = 1;
    if (numEvaluated)
        *numEvaluated = 0;
    // The option is a mask of contexts, and at least one bit must match the caller's; otherwise
    // the old value stays untouched.
    if (option_ == kDisable || !(option_ & context))
        return Acad::eNotApplicable;
    if (Acad::ErrorStatus status = assertWriteEnabled(false); status != Acad::eOk)
        return status;
    // The caller's database comes first, then the one the field lives in, then the working
    // database for a field that is in none.
    if (!database)
        database = this->database() ? this->database() : acdbHostApplicationServices()->workingDatabase();
    const fields::Evaluation result = fields::evaluate(code_, format_, database);
    // A failed evaluation is stored too: the text then carries the failure mark, and status and
    // error tell why. The caller gets eInvalidInput and numEvaluated stays 0.
    value_ = result.text;
    status_ = result.status;
    errorMessage_ = result.error;
    state_ = kInitialized | kCompiled | kEvaluated | kHasCache;
    if (status_ != kSuccess)
        return Acad::eInvalidInput;
    if (numEvaluated)
        *numEvaluated = 1;
    return Acad::eOk;
}

AcDbField::EvalStatus AcDbField::evaluationStatus(int* errorCode, std::wstring* errorMessage) const {
    // Not yet evaluated is no error, so it reports 0 like success; other states report their own
    // number.
    if (errorCode)
        *errorCode = status_ == kSuccess || status_ == kNotYetEvaluated ? 0 : static_cast<int>(status_);
    if (errorMessage)
        *errorMessage = errorMessage_;
    return status_;
}

ACHAR* AcDbField::getValue() const {
    return acutNewString(value_.c_str());
}

// ---- filing ---------------------------------------------------------------------------------------------
Acad::ErrorStatus AcDbField::dwgOutFields(AcDbDwgFiler* filer) const {
    AcDbObject::dwgOutFields(filer);
    // dwgInFields() reads by position, so the order and types here must match it exactly.
    filer->writeString(code_);
    filer->writeString(format_);
    filer->writeInt32(option_);
    filer->writeInt32(state_);
    filer->writeInt32(status_);
    filer->writeString(value_);
    filer->writeString(errorMessage_);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbField::dwgInFields(AcDbDwgFiler* filer) {
    if (AcDbObject::dwgInFields(filer) != Acad::eOk)
        return filer->filerStatus();
    // Everything is read into locals and copied once the filer reports no error, so a truncated
    // record does not leave the field half filled.
    std::wstring code, format, value, error;
    int32_t option = kAutomatic, state = kInitialized, status = kNotYetEvaluated;
    filer->readString(code);
    filer->readString(format);
    filer->readInt32(&option);
    filer->readInt32(&state);
    filer->readInt32(&status);
    filer->readString(value);
    filer->readString(error);
    if (filer->filerStatus() == Acad::eOk) {
        code_ = code, format_ = format, value_ = value, errorMessage_ = error;
        // Bits outside kAutomatic are dropped, so a stray value in the file cannot become an
        // unknown option.
        option_ = static_cast<EvalOption>(option & kAutomatic);
        state_ = state;
        status_ = static_cast<EvalStatus>(status);
    }
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbField::dxfOutFields(AcDbDxfFiler* filer) const {
    AcDbObject::dxfOutFields(filer);
    filer->writeSubclass(L"AcDbField");
    // Derived from the code for other readers; dxfInFields() skips group 1 and works from the code
    // itself.
    filer->writeString(1, fields::firstEvaluator(code_));
    filer->writeString(2, code_.substr(0, 250));
    // A code of 600 characters gives one group 2 of 250, then groups 3 of 250 and 100. Up to 250
    // characters no group 3 is written.
    for (size_t at = 250; at < code_.size(); at += 250)
        filer->writeString(3, code_.substr(at, 250));
    filer->writeInt32(91, option_);
    filer->writeInt32(94, state_);
    filer->writeInt32(95, status_);
    filer->writeString(300, value_);
    // An empty format or error message is left out, and on reading its member then simply keeps
    // the value it had.
    if (!format_.empty())
        filer->writeString(301, format_);
    if (!errorMessage_.empty())
        filer->writeString(302, errorMessage_);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbField::dxfInFields(AcDbDxfFiler* filer) {
    if (Acad::ErrorStatus status = AcDbObject::dxfInFields(filer); status != Acad::eOk)
        return status;
    // The field's groups must follow their subclass marker; the error is put on the filer as well
    // as returned.
    if (!filer->atSubclassData(L"AcDbField"))
        return filer->setFilerStatus(Acad::eBadDxfSequence), Acad::eBadDxfSequence;
    AcDbDxfFiler::Item item;
    std::wstring code;
    while (filer->readItem(item) == Acad::eOk) {
        switch (item.code) {
        case 2:
        case 3:
            // Pieces are joined in the order they arrive, which restores the code that
            // dxfOutFields() cut up.
            code += item.text;
            break;
        case 91:
            option_ = static_cast<EvalOption>(item.integer & kAutomatic);
            break;
        case 94:
            state_ = static_cast<int>(item.integer);
            break;
        case 95:
            status_ = static_cast<EvalStatus>(item.integer);
            break;
        case 300:
            value_ = item.text;
            break;
        case 301:
            format_ = item.text;
            break;
        case 302:
            errorMessage_ = item.text;
            break;
        default:
            break;
        }
    }
    // Assigned after the loop because the code may span several groups. The value is taken as
    // filed; nothing is evaluated on reading.
    code_ = code;
    return Acad::eOk;
}
