// What the platform start asks of the documents manager: the active document at KRSInit, the drawing
// standards for the new drawings open at KRSReInit, and the release of every document at KRSUnInit.
#pragma once

// KRSInit: the manager's active document (its operation 0), when there is one, handed to its
// operation 2.
void krsDocumentsAtInit();
// KRSReInit, when parameter 1052 is set: every open document that is not a sub-document and is a new
// drawing gets the drawing standards applied to its database without user interaction.
void krsApplyStandardsToNewDocuments();
// KRSUnInit: every platform document released.
void krsReleaseDocuments();
