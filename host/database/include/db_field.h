// Fields: a text whose value the host works out from the drawing. A field code is text with field
// expressions in it, each "%<\Evaluator arguments>%":
//   %<\AcVar NAME>%                                  a system variable (DWGNAME, USERI1, CLAYER, ...)
//   %<\AcVar NAME \f "%lu2%pr3">%                    the same with a format (see below)
//   %<\AcObjProp Object(%<\_ObjId HANDLE>%).NAME>%   a property of an object of the drawing: Area,
//                                                    Length, Radius, Diameter, Circumference, Layer,
//                                                    Handle, TextString, Contents, Name, Description
//   %<\AcDiesel $(getvar,NAME)>%                     the same as AcVar
// Numbers are shown with six decimals at most unless a format "%prN" (N decimals) is given; a format
// "%tc1" upper-cases, "%tc2" lower-cases a text. An expression the host cannot work out shows "####".
// An object keeps its fields in its extension dictionary, in the dictionary "ACAD_FIELD", under the
// name of the property they fill (AcDbObject::setField).
#pragma once

#include "db_object.h"

#include <string>
#include <vector>

class AcDbField : public AcDbObject {
public:
    CADHOST_RX_DECLARE_MEMBERS(AcDbField)
    // When the field is evaluated (the contexts of evaluate() it answers to).
    enum EvalOption : int {
        kDisable = 0,
        kOnOpen = 0x1,
        kOnSave = 0x2,
        kOnPlot = 0x4,
        kOnEtransmit = 0x8,
        kOnRegen = 0x10,
        kOnDemand = 0x20,
        kAutomatic = 0x3F,
    };
    enum EvalContext : int {
        kOpen = 0x1,
        kSave = 0x2,
        kPlot = 0x4,
        kEtransmit = 0x8,
        kRegen = 0x10,
        kDemand = 0x20,
        kPreview = 0x40,
    };
    enum State : int {
        kInitialized = 0x1,
        kCompiled = 0x2,
        kModified = 0x4,
        kEvaluated = 0x8,
        kHasCache = 0x10,
    };
    enum EvalStatus : int {
        kNotYetEvaluated = 0x1,
        kSuccess = 0x2,
        kEvaluatorNotFound = 0x4,
        kSyntaxError = 0x8,
        kInvalidCode = 0x10,
        kInvalidContext = 0x20,
        kOtherError = 0x40,
    };
    // What getFieldCode answers: the code as set (kFieldCode), or the text with every expression
    // replaced by its value (kEvaluatedText).
    enum FieldCodeFlag : int { kFieldCode = 0x1, kEvaluatedText = 0x2 };

    AcDbField() = default;
    explicit AcDbField(const ACHAR* code, bool textField = false);

    // Sets the code (eInvalidInput for null); the field is not evaluated yet. A code without an
    // expression is a text field.
    Acad::ErrorStatus setFieldCode(const ACHAR* code, FieldCodeFlag flag = kFieldCode,
                                   std::vector<AcDbField*>* childFields = nullptr);
    // A copy of the code or of the evaluated text (free with acutDelString).
    ACHAR* getFieldCode(FieldCodeFlag flag = kFieldCode) const;
    const ACHAR* fieldCode() const { return code_.c_str(); }
    bool isTextField() const;
    // The evaluator of the first expression ("AcVar", "AcObjProp", ...; "_text" for a text field).
    const ACHAR* evaluatorId() const;

    EvalOption evaluationOption() const { return option_; }
    Acad::ErrorStatus setEvaluationOption(EvalOption option);
    // The format of the value (as in a "\f" option); used when the code gives none.
    const ACHAR* getFormat() const { return format_.c_str(); }
    Acad::ErrorStatus setFormat(const ACHAR* format);

    // Works the value out when the field's evaluation option takes `context` (kDemand always does
    // unless the field is disabled). `database` resolves object references (the field's own when
    // null). eOk when evaluated; eNotApplicable when the option refuses the context; the status of a
    // failed evaluation (evaluationStatus) otherwise, the text then showing "####".
    Acad::ErrorStatus evaluate(int context, AcDbDatabase* database = nullptr, int* numFound = nullptr,
                               int* numEvaluated = nullptr);
    int state() const { return state_; }
    EvalStatus evaluationStatus(int* errorCode = nullptr, std::wstring* errorMessage = nullptr) const;
    // The value as text: the last evaluated text, or the code's plain text before any evaluation.
    ACHAR* getValue() const;
    const ACHAR* value() const { return value_.c_str(); }

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

private:
    std::wstring code_, format_, value_, errorMessage_;
    EvalOption option_ = kAutomatic;
    int state_ = kInitialized;
    EvalStatus status_ = kNotYetEvaluated;
};
