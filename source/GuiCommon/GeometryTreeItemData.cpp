/*
 * Stores a shared pointer to a geometry with the item's kind and submesh number, for a tree item.
 */
#include "GuiCommon/GeometryTreeItemData.h"

#include "Trivet3D/scene/Geometry.h"

namespace GuiCommon
{
	GeometryTreeItemData::GeometryTreeItemData( std::shared_ptr< Trivet3D::Geometry > const & p_pGeometry, eKIND p_eKind, unsigned int p_uiSubmesh )
		: m_pGeometry( p_pGeometry )
		, m_eKind( p_eKind )
		, m_uiSubmesh( p_uiSubmesh )
	{
	}

	GeometryTreeItemData::~GeometryTreeItemData()
	{
	}
}
