#pragma once

#include <QVariantList>

class CADODatabase;
class CDfRows;

// The procedures of the reports by accounts, by document name, by object,
// by partner and of the employees' time. Every one takes its parameters in
// the order its report passes them and fills out with its result columns in
// that order; false when a query failed (out is then empty).
//
// Rules shared by all of them:
// - "from" and "to" are day numbers, both inclusive; "object" 0 and
//   "partner" 0 in a filter mean all.
// - A booked line counts when it is live and its date lies in the period;
//   deleted objects, items and resources keep their lines, which carry the
//   deleted flags for the report to mark.
// - A line's sum is its net price (price less the discount) times its
//   amount, rounded to cents, as the documents page adds it; a group's sum
//   adds those. Amounts and sums of groups are never formed over no lines.
// - Within these reports a document is its date and number: the document
//   level groups by both and hands both down. Where partners are not a
//   level of their own, a date and number booked by two partners is one
//   document whose partner text names both (", " between them, by name);
//   the lines below it are those of both, so the sums agree.
// - The unit and price ranges of a group are the smallest and largest of
//   its lines, a missing unit counting as an empty one, so mixed units never
//   look equal; discounts likewise.
// - Records come in a stable order: by the text the level shows first
//   (compared as the user's locale sorts), then by id; documents by date,
//   then number; the lines of a document in the order they were entered;
//   accounts in the order of the chart; cost kinds by their code.
// - A line's cost kind is minus its cost target when it books a whole
//   kind, else the kind of its resource, and other costs (256) when the
//   resource is unknown.
// - `color` is the highlight the user stored for the row, NULL for none.

// ---- Costs by accounts ----
// An account's line sums and estimate and work-performance amounts cover
// the account and every account below it. A line belongs to the account
// that its object gives its resource's name (tblAccounts); a line of a
// whole kind, of a resource without a name, or of a name without a live
// account belongs to no account. The parent -1 yields one record, id -1,
// with a NULL name, for everything without an account, when the filter
// admits at least one such line. The estimate amount of a resource is its
// price times its amount times its item's amount (a resource whose
// quantity stands as it is, not times the item; none for a resource
// without a sum), over the live resources of live objects; the
// work-performance amount is that of the periods whose last day lies in
// the filter. The partner filter limits the booked lines only.

// parent account (-1: the group without account), object, partner, from, to
// -> `id`, `name`, `doc_sum`, `ppr_sum`, `done_sum`; the live accounts below
// the parent, zero sums included.
bool spDF_Rep_ByAccounts_Accounts(CADODatabase *db, const QVariantList &params, CDfRows &out);
// account, object, partner, from, to -> `count`: the lines booked to the
// account itself (not to those below it).
bool spDF_Rep_ByAccounts_PPR_Count(CADODatabase *db, const QVariantList &params, CDfRows &out);
// account, object, partner, from, to -> `type`, `name`, `doc_sum`,
// `ppr_sum`, `done_sum`: the resource names whose account is this one
// itself. Under -1 they are the names without an account, and the lines
// without a resource name grouped by cost kind (`name` NULL, `type` the
// kind), which have no estimate or work-performance amounts.
bool spDF_Rep_ByAccounts_Resources(CADODatabase *db, const QVariantList &params, CDfRows &out);
// account, object, partner, from, to -> the documents of the lines booked
// to the account itself: `ppr_number`, `ppr_date`, `partner_name`,
// `ppr_sum`, `ppr_amount_sum`, `ppr_unit_min`, `ppr_unit_max`,
// `ppr_price_min`, `ppr_price_max`, `ppr_discount_min`, `ppr_discount_max`.
bool spDF_Rep_ByAccounts_PPR(CADODatabase *db, const QVariantList &params, CDfRows &out);
// resource name, resource key, object, partner, from, to -> the documents
// (as above) of the resource's lines: by its name when the key is 0, else
// the lines of that cost kind without a resource name; whatever account.
bool spDF_Rep_ByAccounts_Resources_PPR(CADODatabase *db, const QVariantList &params, CDfRows &out);
// account, document number, document date, object, partner, from, to ->
// the document's lines booked to the account itself: `id`, `ppr_amount`,
// `ppr_unit`, `ppr_price`, `ppr_discount`, `ppr_sum`, `expenses_name_ex`,
// `expenses_type`, `doc_id`, `doc_number`, `doc_name`, `doc_item_npk`,
// `doc_item_name`.
bool spDF_Rep_ByAccounts_PPR_Lines(CADODatabase *db, const QVariantList &params, CDfRows &out);
// document number, document date, resource name, resource key, object,
// partner, from, to -> the document's lines of the resource, as above.
bool spDF_Rep_ByAccounts_Resources_PPR_Lines(CADODatabase *db, const QVariantList &params, CDfRows &out);

// ---- Documents by name ----
// The name of a line is that of the resource it books, else its own
// material name, else none (NULL).

// object, partner, from, to -> `type`, `ppr_sum`: the cost kinds.
bool spDF_Rep_DocsByName_Types(CADODatabase *db, const QVariantList &params, CDfRows &out);
// kind, object, partner, from, to -> `name`, `ppr_sum`, `ppr_amount_sum`,
// `ppr_unit_min`, `ppr_unit_max`, `ppr_price_min`, `ppr_price_max`: the
// names of the kind's lines, the nameless ones as one record of NULL name.
bool spDF_Rep_DocsByName_Names(CADODatabase *db, const QVariantList &params, CDfRows &out);
// name, name key, object, partner, from, to -> the documents (columns as
// spDF_Rep_ByAccounts_PPR) of the lines with that name, whatever their kind
// (a name key of 0), or of the nameless lines of the kind given as the key.
bool spDF_Rep_DocsByName_PPR(CADODatabase *db, const QVariantList &params, CDfRows &out);
// document number, document date, name, name key, object, partner, from,
// to -> `id`, `ppr_amount`, `ppr_unit`, `ppr_price`, `ppr_discount`,
// `ppr_sum`, `expenses_name_ex`, `doc_number`, `doc_name`, `doc_deleted`,
// `doc_item_npk`, `doc_item_name`, `doc_item_deleted`, `color`.
bool spDF_Rep_DocsByName_PPR_Lines(CADODatabase *db, const QVariantList &params, CDfRows &out);

// ---- Documents by object ----
// object, partner, from, to -> `id`, `doc_number`, `doc_date`, `doc_name`,
// `ppr_sum`, `color`: the objects with lines, deleted ones too.
bool spDF_Rep_DocsByObject_Objects(CADODatabase *db, const QVariantList &params, CDfRows &out);
// object (the row's), partner, from, to -> the documents, columns as
// spDF_Rep_ByAccounts_PPR (`partner_name` NULL for a document without one).
bool spDF_Rep_DocsByObject_PPR(CADODatabase *db, const QVariantList &params, CDfRows &out);
// document number, document date, object, partner, from, to -> `id`,
// `ppr_amount`, `ppr_unit`, `ppr_price`, `ppr_discount`, `ppr_sum`,
// `expenses_id`, `expenses_name`, `expenses_name_ex`, `expenses_type`,
// `expenses_deleted`, `doc_id`, `doc_item_npk`, `doc_item_name`,
// `doc_item_deleted`, `color`.
bool spDF_Rep_DocsByObject_PPR_Lines(CADODatabase *db, const QVariantList &params, CDfRows &out);

// ---- Documents by partner ----
// Lines without a partner (none, 0 or -1) form the partner of id 0, whose
// name and code are NULL; below the top level a partner of 0 asks for them.

// object, partner, from, to -> `partner_id`, `partner_name`,
// `partner_code`, `ppr_sum`, `color`.
bool spDF_Rep_DocsByPartner_Partners(CADODatabase *db, const QVariantList &params, CDfRows &out);
// object, partner (the row's), from, to -> the documents, columns as
// spDF_Rep_ByAccounts_PPR without `partner_name`.
bool spDF_Rep_DocsByPartner_PPR(CADODatabase *db, const QVariantList &params, CDfRows &out);
// document number, document date, object, partner (the row's), from, to ->
// the columns of spDF_Rep_DocsByObject_PPR_Lines with `doc_number`,
// `doc_name` and `doc_deleted`.
bool spDF_Rep_DocsByPartner_PPR_Lines(CADODatabase *db, const QVariantList &params, CDfRows &out);

// ---- Employees' time ----
// Hours count when their row and their assignment are live and the date of
// their time-sheet period lies in the filter (a period without a live row
// counts as day 0, which only a filter without dates admits). Their cost is
// the hours times the assignment's rate, a missing rate counting as 0; the
// rate range is that of the counted hours. Deleted employees keep their
// hours.

// object, from, to -> `id`, `amount_sum`, `sum`, `color`, `name`,
// `surname`, `code`, `comment`, `rate_min`, `rate_max`: the employees with
// hours, by surname and name.
bool spDF_Rep_Persons_Persons(CADODatabase *db, const QVariantList &params, CDfRows &out);
// employee, object, from, to -> `id`, `amount_sum`, `sum`, `doc_number`,
// `doc_date`, `doc_name`, `rate_min`, `rate_max`: the objects of the
// employee's hours.
bool spDF_Rep_Persons_Doc(CADODatabase *db, const QVariantList &params, CDfRows &out);
// employee, object, from, to -> `id` (the labour resource, unique within
// the object), `amount_sum`, `sum`, `doc_item_npk`, `doc_item_name`,
// `expenses_name`, `rate_min`, `rate_max`: the items and resources of the
// employee's hours on the object.
bool spDF_Rep_Persons_DocItem(CADODatabase *db, const QVariantList &params, CDfRows &out);
