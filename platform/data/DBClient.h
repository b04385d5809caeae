// Client datasets: an in-memory copy of another dataset's rows, fetched through a provider.
#pragma once

#include "platform/data/DB.h"

#include <string>

namespace rtl {

class TDataSetProvider {
public:
    explicit TDataSetProvider(std::string name = {}) : Name(std::move(name)) {}
    std::string Name;
    TDataSet* DataSet = nullptr; // non-owning
};

class TClientDataSet : public TDataSet {
public:
    explicit TClientDataSet(std::string name = {}) : TDataSet(std::move(name)) {}
    const char* ClassName() const override { return "TClientDataSet"; }

    std::string ProviderName;
    TDataSetProvider* Provider = nullptr; // non-owning; none makes a plain memory dataset
    // Passed to the provider's query before it opens.
    TParams Params;

protected:
    void InternalOpen(internal::Cursor& cursor) override;
};

} // namespace rtl
