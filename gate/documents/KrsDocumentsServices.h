// The kernel's services that the documents subsystem answers for the packages below it
// (kernel/KrsDocumentServices.h, kernel/KrsStyleServices.h): the documents manager's platform
// documents with their parameter sets, and the platform's style manager. The start installs each
// where its owner starts (KRSInit, before the documents manager's first document) and removes it
// where it stops (KRSUnInit: the document services with the documents, the style services with the
// style manager's cache).
#pragma once

void krsInstallDocumentServices();
void krsRemoveDocumentServices();
void krsInstallStyleServices();
void krsRemoveStyleServices();
