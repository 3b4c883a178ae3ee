// SPDX-License-Identifier: MIT
// Any bytes as a form description: either the form is built, or the reader fails with its own
// error, which names the description and what is wrong with it.

#include "forms/formreader.h"
#include "fuzzsupport.h"
#include "sysutils/exceptions.h"
#include "unit1.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    StartFuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray json(reinterpret_cast<const char *>(data), qsizetype(size));
    TL4_5_Tulimov_Form1 form;
    try {
        ReadFormDescription(&form, json, QStringLiteral("fuzz"));
    } catch (const EFormDescriptionError &e) {
        const QString prefix = QStringLiteral("Form description fuzz: ");
        if (!e.Message.startsWith(prefix) || e.Message.size() <= prefix.size())
            FuzzPropertyFailed(QStringLiteral("unclear message: ") + e.Message);
    }
    return 0;
}
