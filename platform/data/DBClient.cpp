// Client datasets fed by a provider: the source is read through once and its rows copied.
#include "platform/data/DBClient.h"

#include "platform/data/SqlDataSet.h"
#include "platform/data/internal/RecordStore.h"

namespace rtl {

// Fills the client dataset's cursor by walking the provider's dataset once from its first row.
// Columns, types and cells are gathered in the same field order, so position i means the same
// field in all three. With no provider the base class does the opening. After a successful copy, a
// source found closed is closed again, and one found open returns to its earlier record if the
// bookmark is still valid.
void TClientDataSet::InternalOpen(internal::Cursor& cursor) {
    if (Provider == nullptr) {
        TDataSet::InternalOpen(cursor);
        return;
    }
    TDataSet* source = Provider->DataSet;
    if (source == nullptr) DatabaseError("Missing data provider or data packet", ComponentName());
    // Values go in before Open below, so a query opened here runs with them.
    if (auto* q = dynamic_cast<TCustomQuery*>(source)) q->Params.AssignValues(Params);
    const bool wasActive = source->Active();
    if (wasActive)
        source->CheckBrowseMode();
    else
        source->Open();

    std::vector<const TField*> fields;
    for (const TField* f : source->Fields) {
        server::Column c;
        c.name = f->FieldName;
        c.size = f->Size;
        cursor.columns.push_back(c);
        cursor.types.push_back(f->DataType());
        fields.push_back(f);
    }
    const TBookmark here = source->GetBookmark();
    source->DisableControls();
    try {
        for (source->First(); !source->Eof(); source->Next()) {
            internal::Cells row;
            row.reserve(fields.size());
            for (const TField* f : fields)
                row.push_back(source->CellValue(*f));
            cursor.rows.push_back(std::move(row));
        }
    } catch (...) {
        source->EnableControls();
        throw;
    }
    source->EnableControls();
    if (!wasActive)
        source->Close();
    else if (source->BookmarkValid(here))
        source->GotoBookmark(here);
}

} // namespace rtl
