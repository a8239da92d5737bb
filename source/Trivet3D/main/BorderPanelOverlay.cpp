/*
 * Adds a border's widths and material to a panel, draws them through the renderer and stores them
 * as text or binary. The binary writer and reader must keep the same field order. The material is
 * stored by name, so loading has to find it again through _findMaterial.
 */
#include "Trivet3D/main/BorderPanelOverlay.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/material/Material.h"

#include "trivetutils/File.h"

using namespace Trivet;
using namespace Trivet::Utils;

namespace Trivet3D
{
	BorderPanelOverlay::BorderPanelOverlay( OverlayManager * p_pManager, String const & p_strName, Overlay * p_pParent )
		: PanelOverlay( p_pManager, p_strName, p_pParent, eBorderPanel )
		, m_pBorderMaterial()
		, m_ptBorderSize()
	{
	}

	BorderPanelOverlay::~BorderPanelOverlay()
	{
	}

	void BorderPanelOverlay::Render( ePRIMITIVE_TYPE p_eType )
	{
		_render( p_eType, &OverlayRenderer::DrawBorderPanel );
	}

	char const * BorderPanelOverlay::_getKeyword()const
	{
		return "border_panel_overlay";
	}

	bool BorderPanelOverlay::_writeClassLines( File & p_file, String const & p_strIndent )const
	{
		// A Print result of zero or less counts as a failure and keeps the material line from
		// being written.
		bool l_bReturn = _writeText( p_file, p_strIndent )
			&& p_file.Print( 256, "\tborder_size %f %f %f %f\n", double( m_ptBorderSize[0] ), double( m_ptBorderSize[1] ), double( m_ptBorderSize[2] ), double( m_ptBorderSize[3] ) ) > 0;

		if ( l_bReturn && m_pBorderMaterial )
		{
			l_bReturn = _writeText( p_file, p_strIndent + "\tborder_material " + m_pBorderMaterial->GetName() + "\n" );
		}

		return l_bReturn;
	}

	bool BorderPanelOverlay::_saveClassFields( File & p_file )const
	{
		// The name is written even when there is no material, so the reader's two reads always
		// match.
		return m_ptBorderSize.Save( p_file )
			&& p_file.Write( m_pBorderMaterial ? String( m_pBorderMaterial->GetName() ) : String() );
	}

	bool BorderPanelOverlay::_loadClassFields( File & p_file )
	{
		// Read into locals and assigned only once the material lookup succeeds, so a failed load
		// leaves the present border unchanged.
		Point4 l_ptSize;
		String l_strMaterial;

		if ( !l_ptSize.Load( p_file ) || !p_file.Read( l_strMaterial ) )
		{
			Logger::LogError( "Overlay :: Load - The border of overlay %s is truncated", m_strName.c_str() );
			return false;
		}

		std::shared_ptr< Material > l_pMaterial;
		bool l_bReturn = _findMaterial( l_strMaterial, l_pMaterial );

		if ( l_bReturn )
		{
			m_ptBorderSize = l_ptSize;
			m_pBorderMaterial = l_pMaterial;
		}

		return l_bReturn;
	}
}
