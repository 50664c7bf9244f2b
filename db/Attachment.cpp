#include "db/Attachment.h"

#include "db/Connection.h"

namespace db {

namespace {

// A bound on how many distinct statements stay prepared per connection; the
// program uses a few dozen, so reaching it means texts are being generated.
constexpr std::size_t MaxCachedStatements = 512;

class XpbBuilder {
public:
    XpbBuilder(const ClientLibrary& lib, unsigned kind) : lib_(lib)
    {
        Status st(lib_);
        builder_ = lib_.util->getXpbBuilder(st.get(), kind, nullptr, 0);
        st.Check();
    }
    ~XpbBuilder()
    {
        if (builder_) builder_->dispose();
    }
    XpbBuilder(const XpbBuilder&) = delete;
    XpbBuilder& operator=(const XpbBuilder&) = delete;

    void Tag(unsigned char tag)
    {
        Status st(lib_);
        builder_->insertTag(st.get(), tag);
        st.Check();
    }
    void Int(unsigned char tag, int value)
    {
        Status st(lib_);
        builder_->insertInt(st.get(), tag, value);
        st.Check();
    }
    void String(unsigned char tag, const std::string& value)
    {
        Status st(lib_);
        builder_->insertString(st.get(), tag, value.c_str());
        st.Check();
    }
    const unsigned char* Buffer()
    {
        Status st(lib_);
        const unsigned char* b = builder_->getBuffer(st.get());
        st.Check();
        return b;
    }
    unsigned Length()
    {
        Status st(lib_);
        const unsigned n = builder_->getBufferLength(st.get());
        st.Check();
        return n;
    }

private:
    const ClientLibrary& lib_;
    Firebird::IXpbBuilder* builder_ = nullptr;
};

}  // namespace

Attachment::Attachment(const Connection& settings) : lib_(LoadClientLibrary(settings.LibraryLocation))
{
    XpbBuilder dpb(lib_, Firebird::IXpbBuilder::DPB);
    // File name, user and password travel as UTF-8, the program's own text.
    dpb.Tag(isc_dpb_utf8_filename);
    dpb.String(isc_dpb_user_name, settings.User);
    dpb.String(isc_dpb_password, settings.Password);
    dpb.String(isc_dpb_lc_ctype, settings.ClientCodepage);
    dpb.Int(isc_dpb_sql_dialect, settings.SqlDialect);
    dpb.Int(isc_dpb_connect_timeout, settings.ConnectTimeout);

    Firebird::IProvider* provider = lib_.master->getDispatcher();
    Status st(lib_);
    Firebird::IAttachment* att =
        provider->attachDatabase(st.get(), settings.Locator().c_str(), dpb.Length(), dpb.Buffer());
    provider->release();
    st.Check();
    attachment_ = Owned<Firebird::IAttachment>(lib_, att);
}

Attachment::~Attachment()
{
    statements_.clear();
    transaction_.Drop();
    attachment_.Drop();
}

void Attachment::Close()
{
    statements_.clear();
    transaction_.Close();
    attachment_.Close();
}

Firebird::ITransaction* Attachment::Transaction()
{
    if (transaction_) return transaction_.get();
    XpbBuilder tpb(lib_, Firebird::IXpbBuilder::TPB);
    tpb.Tag(isc_tpb_write);
    tpb.Tag(isc_tpb_read_committed);
    tpb.Tag(isc_tpb_rec_version);
    tpb.Tag(isc_tpb_nowait);
    tpb.Tag(isc_tpb_autocommit);
    Status st(lib_);
    Firebird::ITransaction* tra = attachment_->startTransaction(st.get(), tpb.Length(), tpb.Buffer());
    st.Check();
    transaction_ = Owned<Firebird::ITransaction>(lib_, tra);
    return tra;
}

Firebird::IStatement* Attachment::Prepare(const std::string& latin1Text, const std::string& utf8Text)
{
    if (auto it = statements_.find(latin1Text); it != statements_.end()) return it->second.get();
    Firebird::ITransaction* tra = Transaction();
    Status st(lib_);
    Firebird::IStatement* stmt = attachment_->prepare(st.get(), tra, 0, latin1Text.c_str(), 3,
                                                      Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    st.Check(utf8Text);
    Owned<Firebird::IStatement> owned(lib_, stmt);
    if (statements_.size() >= MaxCachedStatements) statements_.clear();
    return statements_.emplace(latin1Text, std::move(owned)).first->second.get();
}

Owned<Firebird::IStatement> Attachment::Uncache(const std::string& latin1Text)
{
    Owned<Firebird::IStatement> out;
    if (auto it = statements_.find(latin1Text); it != statements_.end()) {
        out = std::move(it->second);
        statements_.erase(it);
    }
    return out;
}

void Attachment::ForgetStatements() { statements_.clear(); }

}  // namespace db
