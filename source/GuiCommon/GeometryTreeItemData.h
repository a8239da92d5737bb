#pragma once

#include <wx/treectrl.h>

#include <memory>

namespace Trivet3D
{
	class Geometry;
}

namespace GuiCommon
{
	//! What an item of the geometries tree stands for: the geometry, and which of its items it is.
	class GeometryTreeItemData : public wxTreeItemData
	{
	public:
		typedef enum
		{
			eGeometry,
			eVisibility,
			eSubmesh,
		} eKIND;

	public:
		GeometryTreeItemData( std::shared_ptr< Trivet3D::Geometry > const & p_pGeometry, eKIND p_eKind, unsigned int p_uiSubmesh = 0 );
		~GeometryTreeItemData()override;

		std::shared_ptr< Trivet3D::Geometry > GetGeometry()const { return m_pGeometry; }
		eKIND GetKind()const { return m_eKind; }
		unsigned int GetSubmesh()const { return m_uiSubmesh; }

	private:
		std::shared_ptr< Trivet3D::Geometry > m_pGeometry;
		eKIND m_eKind;
		unsigned int m_uiSubmesh;
	};
}
