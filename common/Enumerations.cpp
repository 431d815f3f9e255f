/*
 * Turns the number of an enumeration into one line of text that holds a title key and then its
 * values, each followed by the key of its label. Callers enter through EnumerationDefinition,
 * which asks Lookup; Lookup picks the case and has Definition join the parts. The text is built
 * anew on each call and nothing is stored, so calls do not depend on one another or on their
 * order. An unknown number gives no value at all, which is different from a known number with an
 * empty text.
 */
#include "common/Enumerations.h"

#include <initializer_list>
#include <utility>

namespace MivoCommon {

namespace {

using Pairs = std::initializer_list<std::pair<int, const char *>>;

// Joins title, values and keys with single blanks: number 2 becomes "UnitText 1 UnitPiece 2
// UnitMeter 3 UnitLiter". Nothing marks the parts apart from the blanks, so a title or key with a
// blank in it would shift every part after it. The pairs exist only for the duration of the call
// and must not be kept.
QString Definition(const char *title, Pairs values)
{
    QString text = QString::fromUtf8(title);
    // The pairs are written in the order given and not sorted by value. QString::number does not
    // follow the locale, so a value is plain digits, with a minus sign where it is negative.
    for (const auto &[value, key] : values) text += u' ' + QString::number(value) + u' ' + QString::fromUtf8(key);
    return text;
}

// Material kinds appear in several subsets, each in its own order.
std::optional<QString> Lookup(qint32 number)
{
    // The case numbers are what callers ask by, so renumbering a case changes the list they get. A
    // title does not identify a list, as several cases share one.
    switch (number) {
    case 1:
        // Here the order is 1, 5, 6, 4, 3, 11, 8, 12, and the text keeps it. Within the lists of
        // this title a value has the same key wherever it appears, so a new entry must not reuse a
        // number that another of them already holds.
        return Definition("ArticleTypeText", {{1, "ArticleTypeArticle"},
                                              {5, "ArticleTypeMachine"},
                                              {6, "ArticleTypeMachineSparePart"},
                                              {4, "ArticleTypePackingMaterial"},
                                              {3, "ArticleTypeConsumable"},
                                              {11, "ArticleTypeTool"},
                                              {8, "ArticleTypeProduct"},
                                              {12, "ArticleTypeOtherMaterial"}});
    case 2: return Definition("UnitText", {{1, "UnitPiece"}, {2, "UnitMeter"}, {3, "UnitLiter"}});
    // A known number without title or values: the caller gets a text that is empty, not the
    // missing result of an unknown number.
    case 3: return QString();
    case 4:
        return Definition("TestTypeText", {{1, "TestTypeCheckAll"},
                                           {2, "TestTypeCheckOne"},
                                           {3, "TestTypeAttributeSampling"},
                                           {4, "TestTypeVariableSampling"},
                                           {5, "TestTypeDesignedSampling"},
                                           {6, "TestTypeUserDefinedSampling"},
                                           {9, "TestTypeZeroSampling"}});
    case 5:
        return Definition(
            "BlockTypeText",
            {{3, "BlockTypeNotFixedSupplier"}, {4, "BlockTypeBadCriteriaResult"}, {2, "BlockTypeBlockByUser"}});
    case 6:
        return Definition("IsolatorTypeText", {{0, "IsolatorTypeNone"},
                                               {1, "IsolatorTypeScrap"},
                                               {2, "IsolatorTypeSorting"},
                                               {3, "IsolatorTypeRTS"},
                                               {4, "IsolatorTypeRework"},
                                               {5, "IsolatorTypeSpecialRelease"},
                                               {6, "IsolatorTypeOther"}});
    case 7:
        return Definition("RejectedTypeText", {{0, "RejectedTypeNone"},
                                               {1, "RejectedTypeCompany"},
                                               {2, "RejectedTypeCustomer"},
                                               {3, "RejectedTypeSupplier"},
                                               {4, "RejectedTypeNoMistake"}});
    case 8:
        // The same title as number 1 but without values 8 and 12, and in ascending order.
        return Definition("ArticleTypeText", {{1, "ArticleTypeArticle"},
                                              {3, "ArticleTypeConsumable"},
                                              {4, "ArticleTypePackingMaterial"},
                                              {5, "ArticleTypeMachine"},
                                              {6, "ArticleTypeMachineSparePart"},
                                              {11, "ArticleTypeTool"}});
    case 9: return Definition("PeriodUnitText", {{1, "PeriodUnitDay"}, {2, "PeriodUnitMonth"}, {3, "PeriodUnitYear"}});
    case 10: return Definition("DocumentTypeText", {{1, "DocumentTypeInvoice"}, {2, "DocumentTypeEmail"}});
    // Shares its title with number 10, and value 2 is the same key in both; value 4 appears only
    // here and value 1 only there.
    case 11: return Definition("DocumentTypeText", {{4, "DocumentTypeOrder"}, {2, "DocumentTypeEmail"}});
    case 12: return Definition("MainBarcodeType", {{2, "BarcodeTypeBigBarcode"}, {1, "BarcodeTypeBarcode"}});
    case 13: return Definition("TimeUnitText", {{1, "TimeUnitSecond"}, {2, "TimeUnitMinute"}, {3, "TimeUnitHour"}});
    case 14:
        return Definition("ArticleTypeText", {{1, "ArticleTypeArticle"},
                                              {4, "ArticleTypePackingMaterial"},
                                              {3, "ArticleTypeConsumable"},
                                              {10, "ArticleTypeSubModule"}});
    case 15: return Definition("BlockQuantityText", {{1, "BlockQuantityByUser"}, {2, "BlockQuantityByPlanner"}});
    // Begins at 2, because value 1 of this title belongs to number 28; value 3 is in both lists.
    case 16: return Definition("DirectionTypeText", {{2, "DirectionTypeProduction"}, {3, "DirectionTypeOther"}});
    case 17:
        return Definition(
            "CriteriaBlockTypeText",
            {{1, "CriteriaBlockTypeNormal"}, {2, "CriteriaBlockTypeBlock"}, {3, "CriteriaBlockTypeStop"}});
    // Number 17 without its value 1, for a choice between the other two.
    case 18: return Definition("CriteriaBlockTypeText", {{2, "CriteriaBlockTypeBlock"}, {3, "CriteriaBlockTypeStop"}});
    // Value 2 is left out and the third keeps its number 3, so the values agree with the full list
    // of number 33.
    case 19: return Definition("StatusTypeText", {{1, "StatusTypeInForce"}, {3, "StatusTypeCancelled"}});
    // There is no case 20, so that number ends in the default branch like any other unknown one.
    case 21:
        return Definition(
            "SamplingPlanTypeText",
            {{1, "SamplingPlanTypeSingle"}, {2, "SamplingPlanTypeDouble"}, {3, "SamplingPlanTypeMultiple"}});
    case 22:
        return Definition("InspectionTypeText",
                          {{1, "InspectionTypeNormal"}, {2, "InspectionTypeTightened"}, {3, "InspectionTypeReduced"}});
    case 23:
        return Definition("SupplierLockedText",
                          {{1, "SupplierManufacturerLockedLock"}, {2, "SupplierManufacturerLockedUnlock"}});
    // The title is its own, but the keys and their values 8 and 10 are those of the article types,
    // so a change there has to be made here too.
    case 24: return Definition("ProductTypeText", {{8, "ArticleTypeProduct"}, {10, "ArticleTypeSubModule"}});
    case 25: return Definition("OperationTypeText", {{1, "OperationTypeOperation"}, {2, "OperationTypeTest"}});
    case 26: return Definition("ArticleTypeText", {{5, "ArticleTypeMachine"}, {11, "ArticleTypeTool"}});
    // The one list with a negative value: it reads "EnableText -1 EnableEnable 0 EnableDisable",
    // so whoever takes the text apart must accept a minus sign.
    case 27: return Definition("EnableText", {{-1, "EnableEnable"}, {0, "EnableDisable"}});
    case 28: return Definition("DirectionTypeText", {{1, "DirectionTypeStock"}, {3, "DirectionTypeOther"}});
    case 29:
        return Definition("SpecificationLimitTypeText", {{1, "SpecificationLimitTypeBoth"},
                                                         {2, "SpecificationLimitTypeLower"},
                                                         {3, "SpecificationLimitTypeUpper"}});
    case 30:
        return Definition(
            "VariableMethodText",
            {{1, "VariableMethodSMethod"}, {2, "VariableMethodSigmaMethod"}, {3, "VariableMethodRMethod"}});
    case 31:
        return Definition("ChartTypeText", {{1, "ChartTypeRunChart"}, {2, "ChartTypeHistogram"}, {3, "ChartTypePie"}});
    case 32:
        return Definition("ResultTestTypeText",
                          {{1, "ResultTestTypeNormal"}, {2, "ResultTestTypeCrash"}, {3, "ResultTestTypeTakeAll"}});
    case 33:
        return Definition("StatusTypeText",
                          {{1, "StatusTypeInForce"}, {2, "StatusTypeClosed"}, {3, "StatusTypeCancelled"}});
    case 34:
        // The list of number 1 with value 10 in place of 8 and 12; the first six entries stand in
        // the same order in both.
        return Definition("ArticleTypeText", {{1, "ArticleTypeArticle"},
                                              {5, "ArticleTypeMachine"},
                                              {6, "ArticleTypeMachineSparePart"},
                                              {4, "ArticleTypePackingMaterial"},
                                              {3, "ArticleTypeConsumable"},
                                              {11, "ArticleTypeTool"},
                                              {10, "ArticleTypeSubModule"}});
    case 35: return Definition("LotSizeTypeText", {{1, "LotSizeTypeNormal"}, {2, "LotSizeTypeSmall"}});
    case 36:
        return Definition("OrganizationTypeText",
                          {{3, "OrganizationTypeSupplier"}, {5, "OrganizationTypeManufacturer"}});
    case 37:
        // Adds value 3 to the two of number 12 and puts it first; the other two also stand in the
        // opposite order from there.
        return Definition("MainBarcodeType",
                          {{3, "BarcodeTypeOrderBarcodeLOT"}, {1, "BarcodeTypeBarcode"}, {2, "BarcodeTypeBigBarcode"}});
    case 38: return Definition("PositionTypeText", {{1, "PositionTypeBefore"}, {2, "PositionTypeAfter"}});
    // No value rather than an empty text, so that a caller can tell a wrong number from number 3.
    default: return std::nullopt;
    }
}

} // namespace

// The only way in from outside, since Lookup is local to this file; it passes the result on
// unchanged, so the caller has to test for a missing value before using the text.
std::optional<QString> EnumerationDefinition(qint32 number) { return Lookup(number); }

} // namespace MivoCommon
