// Data sources and data links: how controls and detail datasets hear about a dataset's changes.
#include "platform/data/DB.h"

#include <algorithm>

namespace rtl {

// Registers links with sources and sources with datasets, and passes a dataset's events on to the
// links and then to the source's own handlers. Both setters leave the old list before joining the
// new one, then announce the change, so each side's pointer and list stay in step. The destructors
// use the same setters, so no list keeps a pointer to a destroyed object.
TDataLink::~TDataLink() {
    SetDataSource(nullptr);
}

void TDataLink::SetDataSource(TDataSource* source) {
    if (dataSource_ == source) return;
    if (dataSource_ != nullptr) std::erase(dataSource_->links_, this);
    dataSource_ = source;
    if (dataSource_ != nullptr) dataSource_->links_.push_back(this);
    ActiveChanged();
}

TDataSet* TDataLink::DataSet() const {
    return dataSource_ ? dataSource_->DataSet() : nullptr;
}
bool TDataLink::Active() const {
    TDataSet* ds = DataSet();
    return ds != nullptr && ds->Active();
}

TDataSource::~TDataSource() {
    SetDataSet(nullptr);
    // The links outlive the source, so their back pointers are cleared directly; otherwise a later
    // SetDataSource would erase from a dead list.
    for (TDataLink* link : links_)
        link->dataSource_ = nullptr;
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
    if (dataSet_ == dataSet) return;
    if (dataSet_ != nullptr) std::erase(dataSet_->sources_, this);
    dataSet_ = dataSet;
    if (dataSet_ != nullptr) dataSet_->sources_.push_back(this);
    Notify(Event::Active, nullptr);
}

TDataSetState TDataSource::State() const {
    return dataSet_ ? dataSet_->State() : dsInactive;
}

void TDataSource::Edit() {
    // Only a browsing dataset is switched; an edit or insert already under way is left alone.
    if (AutoEdit && dataSet_ != nullptr && dataSet_->State() == dsBrowse) dataSet_->Edit();
}

void TDataSource::Notify(Event e, TField* field) {
    if (!Enabled) return;
    // Handlers may attach or detach links, which would invalidate iterators into links_, so the
    // loop walks a copy. A link attached meanwhile misses this event.
    const std::vector<TDataLink*> links = links_;
    for (TDataLink* link : links) {
        switch (e) {
        case Event::Active:
            link->ActiveChanged();
            break;
        case Event::Changed:
            link->DataSetChanged();
            break;
        case Event::Scrolled:
            link->DataSetScrolled();
            break;
        case Event::Record:
            link->RecordChanged(field);
            break;
        case Event::State:
            link->EditingChanged();
            break;
        case Event::UpdateData:
            link->UpdateData();
            break;
        case Event::Layout:
            link->LayoutChanged();
            break;
        }
    }
    switch (e) {
    case Event::Active:
        if (OnStateChange) OnStateChange(this);
        if (OnDataChange) OnDataChange(this, nullptr);
        break;
    case Event::State:
        if (OnStateChange) OnStateChange(this);
        break;
    case Event::UpdateData:
        if (OnUpdateData) OnUpdateData(this);
        break;
    // Changed, Scrolled, Record and Layout all land here, and only Record names a field.
    default:
        if (OnDataChange) OnDataChange(this, e == Event::Record ? field : nullptr);
        break;
    }
}

} // namespace rtl
