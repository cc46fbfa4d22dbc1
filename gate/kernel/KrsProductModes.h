// The platform's product modes (IKrContext::GetProductId) the gate tells apart, and the decisions
// that follow from a product mode, made here and nowhere else: which products are "Lotwise", which
// find commands typed with the product's prefix, the product command group.
#pragma once

#include <cstdint>

enum KrsProductMode : int32_t {
    KRS_PRODUCT_ROTANA = 1,
    KRS_PRODUCT_DRAFTORA = 2,
    KRS_PRODUCT_LOTWISE = 8,
    KRS_PRODUCT_LOTWISE_ADT = 32,
};

// The two Lotwise products (8 and 32): no parser functions, "Manager" instead of "Browser", no
// "forcedraw" or "fix266", no Options tab.
constexpr bool krsIsLotwise(int32_t productMode) {
    return productMode == KRS_PRODUCT_LOTWISE || productMode == KRS_PRODUCT_LOTWISE_ADT;
}

// The products in which the command registry also finds a command typed with the product's global
// prefix or with "kr" in front of its name (1, 2, 8 and 32).
constexpr bool krsFindsPrefixedCommands(int32_t productMode) {
    return productMode == KRS_PRODUCT_ROTANA || productMode == KRS_PRODUCT_DRAFTORA ||
           krsIsLotwise(productMode);
}

// The product command group: every host command the gate registers for the platform goes into one
// command group whose name follows the product mode: 2 "Draftora", 8 "Lotwise", 32 "LotwiseADT",
// any other "Rotana".
const wchar_t* krsProductCommandGroup(int32_t productMode);
// The group of the product mode kept at initialisation.
const wchar_t* krsProductCommandGroup();
