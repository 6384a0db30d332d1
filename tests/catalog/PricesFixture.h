#pragma once

#include "CatalogTestEnv.h"

// A price database: materials with a section stored expanded (and one
// inside it), a section whose name holds its code, a provider root; labour
// with a complex section of a classifier type of norm 1.5.
inline constexpr const char *kPricesSettingsXml = R"(<?xml version="1.0" encoding="utf-8"?>
<settings>
	<defaults>
		<item id="200" order="0" type="64" name="Materiāli" code="MAT" item_expanded="1">
			<item id="210" order="0" type="64" name="Betoni" code="B-1" item_expanded="1">
				<subitem id="211" order="0" type="64" name="Betons C25" code="M-1" unit="m3" comment="pirmā rinda&#10;otrā rinda">
					<price id="2111" order="0" amount="85" price_group="0"/>
					<price id="2112" order="1" amount="12.5" price_group="3" source="S"/>
					<price id="2113" order="2" amount="7" price_group="-1"/>
					<price id="2114" order="3" amount="8" price_group="11" last_selected="1"/>
				</subitem>
			</item>
			<item id="220" order="1" type="64" name="K-7 Koki" code="K-7" comment_html="&lt;i&gt;Koki&lt;/i&gt;"/>
			<subitem id="230" order="0" type="64" name="Smiltis S-1" code="S-1" unit="t" comment_html="&lt;b&gt;Smalkas&lt;/b&gt;" name_1033="Sand"/>
		</item>
		<item id="250" order="1" type="64" name="Piegādātājs" provider_id="4" provider_root="1">
			<subitem id="251" order="0" type="64" name="Ķieģelis" provider_id="4">
				<price id="2511" order="0" amount="0.4" provider_id="4"/>
			</subitem>
		</item>
		<subitem id="260" order="0" type="64" subitem_aux="1" name="Stieple"/>
		<item id="300" order="0" type="32" name="Strādnieki" clx="1" clx_type="900">
			<subitem id="301" order="0" type="32" name="Mūrnieks" unit="h" clx_norm="2" clx_norm_unit="0.5">
				<price id="3011" order="0" amount="11" amount_unit="5.5"/>
			</subitem>
		</item>
	</defaults>
	<clx_types>
		<clx_type id="900" order="0" type="32" name="Mūrnieki" norm="1.5"/>
	</clx_types>
</settings>
)";
