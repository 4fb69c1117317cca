#include "ObjectAdminPage/DeliverySettings.h"

#include "ObjectAdminPage/DeliveryLists.h"

namespace {

using Smtp = ISSmtpDeliveryOptions;

} // namespace

void UseServerDefaults(const PageContext& page, ISDestination* destination, std::wstring_view kind)
{
    page.Check(destination->Clear());
    page.Check(destination->put_Name(CComBSTR(kind)));
}

MailSettings ReadMail(const PageContext& page, ISSmtpDeliveryOptions* options)
{
    const auto addresses = [&](auto list) {
        return page.Require(GetDestAddressList(page.Require(Get(options, list))));
    };
    MailSettings mail;
    mail.sender = IfSet(page, Get(options, &Smtp::get_SenderAddress));
    mail.to = addresses(&Smtp::get_ToAddresses);
    mail.cc = addresses(&Smtp::get_CCAddresses);
    mail.subject = IfSet(page, Get(options, &Smtp::get_Subject));
    mail.message = IfSet(page, Get(options, &Smtp::get_Message));
    return mail;
}

MailSettings ReadPostedMail(const PageContext& page, std::wstring_view suffix)
{
    const auto posted = [&](std::wstring_view name) { return page.RequiredPosted(Concat({name, suffix})); };
    MailSettings mail;
    mail.sender = posted(L"sender");
    mail.to = posted(L"to");
    mail.cc = posted(L"cc");
    mail.subject = posted(L"subject");
    mail.message = posted(L"msg");
    return mail;
}

void StoreMail(const PageContext& page, ISSmtpDeliveryOptions* options, const MailSettings& mail)
{
    page.Check(options->put_SenderAddress(CComBSTR(mail.sender.value_or(L""))));
    page.Check(options->put_Subject(CComBSTR(mail.subject.value_or(L""))));
    page.Check(options->put_Message(CComBSTR(mail.message.value_or(L""))));
    page.Check(SetDestAddressList(page.Require(Get(options, &Smtp::get_ToAddresses)), mail.to));
    page.Check(SetDestAddressList(page.Require(Get(options, &Smtp::get_CCAddresses)), mail.cc));
}

MailInserts::MailInserts(const MailSettings& mail)
    : sender(mail.sender.value_or(L"")), to(mail.to), cc(mail.cc), subject(mail.subject.value_or(L"")),
      message(mail.message.value_or(L""))
{
}

SWCharString ReadPostedFileName(const PageContext& page)
{
    return page.RequiredPosted(L"filenametype") == L"specified" ? page.RequiredPosted(L"specname") : SWCharString();
}
