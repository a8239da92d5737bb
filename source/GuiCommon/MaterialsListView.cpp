/*
 * Fills an icon list with a 40 by 40 thumbnail for each material found, labelled with its name.
 * CreateList drops the old content, asks the manager for the names and calls AddItem for each;
 * AddItem takes the picture from _createImage, or paints a plain square in the first pass's
 * ambient colour if there is none. The image list and the wxImage objects belong to this class,
 * which frees them on a rebuild and in the destructor.
 */
#include "GuiCommon/MaterialsListView.h"

#include "GuiCommon/BitmapFromBuffer.h"
#include "GuiCommon/StringConversion.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/main/Root.h"
#include "Trivet3D/material/Material.h"
#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/material/Pass.h"
#include "Trivet3D/material/TextureUnit.h"

#include "trivetutils/ScopedLock.h"

namespace GuiCommon
{
	namespace
	{
		// Truncates rather than rounds: 0.5 gives 127, and 1.0 gives 255. For values from 0 to 1
		// the mask changes nothing.
		unsigned char ToByte( float p_fValue )
		{
			return static_cast< unsigned char >( int( p_fValue * 255.0f ) & 0xFF );
		}
	}

	MaterialsListView::MaterialsListView( Trivet3D::MaterialManager * p_pManager, wxWindow * p_pParent, wxWindowID p_id, wxPoint const & p_ptPos, wxSize const & p_size )
		: wxListCtrl( p_pParent, p_id, p_ptPos, p_size, wxLC_ICON | wxLC_SINGLE_SEL | wxLC_SORT_ASCENDING | wxBORDER_SIMPLE, wxDefaultValidator, wxT( "listCtrl" ) )
		, m_pImages( nullptr )
		, m_uiNbMaterials( 0 )
		, m_pManager( p_pManager )
	{
		// Icon mode has no column until an item is in; the spacing of the icons stands for its width.
		if ( GetColumnCount() > 0 )
		{
			SetColumnWidth( 0, 42 );
		}

		CreateList();
	}

	MaterialsListView::~MaterialsListView()
	{
		// The control doesn't own a list given with SetImageList, so it is detached before the
		// delete and isn't left pointing to a freed one.
		SetImageList( nullptr, wxIMAGE_LIST_NORMAL );
		delete m_pImages;
		_clearImages();
	}

	void MaterialsListView::CreateList()
	{
		ClearAll();
		SetImageList( nullptr, wxIMAGE_LIST_NORMAL );
		delete m_pImages;
		m_pImages = new wxImageList( 40, 40, false, 1 );
		std::vector< Trivet::String > l_arrayNames;

		if ( m_pManager )
		{
			m_pManager->GetMaterialNames( l_arrayNames );
		}

		m_uiNbMaterials = static_cast< unsigned int >( l_arrayNames.size() );
		SetImageList( m_pImages, wxIMAGE_LIST_NORMAL );
		_clearImages();

		for ( Trivet::String const & l_strName : l_arrayNames )
		{
			AddItem( l_strName );
		}
	}

	void MaterialsListView::AddItem( Trivet::String const & p_strMaterialName )
	{
		Trivet3D::MaterialPtr l_pMaterial = m_pManager ? m_pManager->GetElementByName( p_strMaterialName ) : Trivet3D::MaterialPtr();

		if ( !l_pMaterial )
		{
			Trivet3D::Logger::LogWarning( "MaterialsListView :: AddItem - No material %s", p_strMaterialName.c_str() );
			return;
		}

		// Taken from the image count, not the loop, so a skipped name leaves no gap: after two
		// images the next item gets index 2. The control sorts by label, so an item may land at
		// another position, but its image number still fits.
		int l_iIndex = m_pImages->GetImageCount();
		wxImage * l_pImage = _createImage( p_strMaterialName, 0, 40, 40 );

		if ( !l_pImage )
		{
			// Mid grey remains for a material without a first pass.
			unsigned char l_r = 128, l_g = 128, l_b = 128;

			if ( Trivet3D::PassPtr l_pPass = l_pMaterial->GetPass( 0 ) )
			{
				Trivet::MultiThreading::ScopedLock l_lock( Trivet3D::Root::sm_mutex );
				Trivet::Math::Colour const & l_ambient = l_pPass->GetAmbient();
				l_r = ToByte( l_ambient[0] );
				l_g = ToByte( l_ambient[1] );
				l_b = ToByte( l_ambient[2] );
			}

			l_pImage = new wxImage( 40, 40 );
			l_pImage->SetRGB( wxRect( 0, 0, 40, 40 ), l_r, l_g, l_b );
			Trivet3D::Logger::LogMessage( "MaterialsListView :: AddItem - No texture for index %d", l_iIndex );
		}

		m_pImages->Add( wxBitmap( *l_pImage ) );
		m_arrayImages.push_back( l_pImage );

		if ( InsertItem( l_iIndex, ToWx( p_strMaterialName ), l_iIndex ) == -1 )
		{
			Trivet3D::Logger::LogWarning( "MaterialsListView :: AddItem - Item not inserted" );
		}
	}

	// The caller owns the returned image. Null means the first pass, the texture unit at that
	// index or a usable picture is missing, and AddItem then paints its plain square.
	wxImage * MaterialsListView::_createImage( Trivet::String const & p_strMaterialName, unsigned int p_uiIndex, int p_iWidth, int p_iHeight )
	{
		wxImage * l_pReturn = nullptr;
		Trivet3D::MaterialPtr l_pMaterial = m_pManager ? m_pManager->GetElementByName( p_strMaterialName ) : Trivet3D::MaterialPtr();
		Trivet3D::PassPtr l_pPass = l_pMaterial ? l_pMaterial->GetPass( 0 ) : Trivet3D::PassPtr();

		if ( l_pPass && p_uiIndex < l_pPass->GetNbTexUnits() )
		{
			Trivet::MultiThreading::ScopedLock l_lock( Trivet3D::Root::sm_mutex );
			Trivet3D::TextureUnitPtr l_pUnit = l_pPass->GetTextureUnit( p_uiIndex );
			wxImage l_image = l_pUnit ? CreateImageFromBuffer( l_pUnit->GetImagePixels(), l_pUnit->GetWidth(), l_pUnit->GetHeight() ) : wxImage();

			if ( l_image.IsOk() )
			{
				l_pReturn = new wxImage( l_image.Rescale( p_iWidth, p_iHeight, wxIMAGE_QUALITY_HIGH ) );
			}
		}

		return l_pReturn;
	}

	void MaterialsListView::_clearImages()
	{
		for ( wxImage * l_pImage : m_arrayImages )
		{
			delete l_pImage;
		}

		m_arrayImages.clear();
	}
}
