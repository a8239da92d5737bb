#pragma once

#include "Trivet3D/main/PanelOverlay.h"

namespace Trivet3D
{
	//! A panel with a border of four widths (left, right, top, bottom) drawn with a border material.
	class BorderPanelOverlay : public PanelOverlay
	{
	public:
		typedef Trivet::Math::Point< float, 4 > Point4;

	public:
		BorderPanelOverlay( OverlayManager * p_pManager, Trivet::String const & p_strName, Overlay * p_pParent );

		~BorderPanelOverlay()override;

		//! Nothing when hidden; else the renderer's DrawBorderPanel, then the children.
		void Render( ePRIMITIVE_TYPE p_eType )override;

		void SetBorderMaterial( std::shared_ptr< Material > const & p_pMaterial ) { m_pBorderMaterial = p_pMaterial; }
		std::shared_ptr< Material > GetBorderMaterial()const { return m_pBorderMaterial; }
		void SetBorderSize( Point4 const & p_ptSize ) { m_ptBorderSize = p_ptSize; }
		Point4 GetBorderSize()const { return m_ptBorderSize; }
		void SetLeftBorderSize( float p_fSize ) { m_ptBorderSize[0] = p_fSize; }
		void SetRightBorderSize( float p_fSize ) { m_ptBorderSize[1] = p_fSize; }
		void SetTopBorderSize( float p_fSize ) { m_ptBorderSize[2] = p_fSize; }
		void SetBottomBorderSize( float p_fSize ) { m_ptBorderSize[3] = p_fSize; }
		float GetLeftBorderSize()const { return m_ptBorderSize[0]; }
		float GetRightBorderSize()const { return m_ptBorderSize[1]; }
		float GetTopBorderSize()const { return m_ptBorderSize[2]; }
		float GetBottomBorderSize()const { return m_ptBorderSize[3]; }

	protected:
		char const * _getKeyword()const override;
		//! border_size with the four widths, then border_material when there is one.
		bool _writeClassLines( Trivet::Utils::File & p_file, Trivet::String const & p_strIndent )const override;
		//! The four widths, then the border material's name (empty for none).
		bool _saveClassFields( Trivet::Utils::File & p_file )const override;
		bool _loadClassFields( Trivet::Utils::File & p_file )override;

	private:
		std::shared_ptr< Material > m_pBorderMaterial;
		Point4 m_ptBorderSize;
	};
}
