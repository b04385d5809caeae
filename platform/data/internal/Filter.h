// Private to the dataset layer: the dataset filter expression ("SITUACAO = 'A' and VALOR > 10"),
// parsed once and evaluated against the record being read.
#pragma once

#include <memory>
#include <string_view>

namespace rtl {
class TDataSet;
}

namespace rtl::internal {

class FilterExpr {
public:
    struct Node;
    // Raises EDatabaseError naming what could not be read.
    static std::unique_ptr<FilterExpr> Parse(std::string_view text);
    ~FilterExpr();
    bool Evaluate(const TDataSet& dataSet, bool caseInsensitive, bool partialCompare) const;

private:
    FilterExpr() = default;
    std::unique_ptr<Node> root_;
};

} // namespace rtl::internal
