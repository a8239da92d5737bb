/*
 * Describes one texture stage: its image, colour, sampling and blending settings, and its
 * environment. Setting an image marks the unit as textured but not initialised; Initialise must
 * then run before Render and EndRender reach the renderer. Write emits a script block with the
 * environment's lines in the middle, while Save and Load use a binary record that holds the
 * image's path and not its pixels. Load turns that path back into an image through an image
 * registry. The indexed accessors ignore a bad index or answer with a default.
 */
#include "Trivet3D/material/TextureUnit.h"
#include "Trivet3D/render_system/RenderSystem.h"
#include "Trivet3D/scene/SceneManager.h"

#include "Trivet3D/main/Logger.h"

#include "trivetutils/File.h"
#include "trivetutils/Image.h"
#include "trivetutils/ImageManager.h"

#include <algorithm>
#include <exception>

using namespace Trivet;
using namespace Trivet::Math;
using namespace Trivet::Resources;
using namespace Trivet::Utils;

namespace Trivet3D
{
	namespace
	{
		// The index is the value itself, without an offset, so a table needs an entry for every
		// value from 0 up.
		template< typename E, std::size_t N >
		std::map< String, E > BuildMap( String const ( &p_table )[N] )
		{
			std::map< String, E > l_mapReturn;

			for ( std::size_t i = 0; i < N; ++i )
			{
				l_mapReturn.insert( std::make_pair( p_table[i], E( i ) ) );
			}

			return l_mapReturn;
		}

		// An empty result is the sign for callers to leave the line out or to put another keyword
		// in its place.
		template< std::size_t N >
		String Keyword( String const ( &p_table )[N], int p_iValue )
		{
			return p_iValue >= 0 && std::size_t( p_iValue ) < N ? p_table[p_iValue] : String();
		}

		//! An argument without a keyword is written as the first one, which the script reads back.
		String ArgumentKeyword( TextureUnit::eTEXTURE_ARGUMENT p_eArgument )
		{
			String l_strReturn = Keyword( TextureUnit::StringTextureArguments, p_eArgument );
			return l_strReturn.empty() ? TextureUnit::StringTextureArguments[TextureUnit::eArgumentDiffuse] : l_strReturn;
		}
	}

	// Defined ahead of the maps, which read these tables during static initialisation. The order
	// of the words must follow the values of the enumeration.
	String const TextureUnit::StringAlphaFuncs[8] = { "always", "less", "less_or_equal", "equal", "not_equal", "greater_or_equal", "greater", "never" };
	String const TextureUnit::StringTextureArguments[4] = { "diffuse", "texture", "previous", "constant" };
	String const TextureUnit::StringTextureRgbModes[4] = { "none", "first_arg", "add", "modulate" };
	String const TextureUnit::StringTextureAlphaModes[4] = { "none", "first_arg", "add", "modulate" };

	std::map< String, TextureUnit::eALPHA_FUNC > const TextureUnit::MapAlphaFuncs = BuildMap< TextureUnit::eALPHA_FUNC >( StringAlphaFuncs );
	std::map< String, TextureUnit::eTEXTURE_ARGUMENT > const TextureUnit::MapTextureArguments = BuildMap< TextureUnit::eTEXTURE_ARGUMENT >( StringTextureArguments );
	std::map< String, TextureUnit::eTEXTURE_RGB_MODE > const TextureUnit::MapTextureRgbModes = BuildMap< TextureUnit::eTEXTURE_RGB_MODE >( StringTextureRgbModes );
	std::map< String, TextureUnit::eTEXTURE_ALPHA_MODE > const TextureUnit::MapTextureAlphaModes = BuildMap< TextureUnit::eTEXTURE_ALPHA_MODE >( StringTextureAlphaModes );

	// Starts untextured, which keeps Initialise and the render calls idle until an image is set.
	TextureUnit::TextureUnit()
		: Renderable< TextureUnit, TextureRenderer >( this )
		, m_uiIndex( 0 )
		, m_pEnvironment( std::make_shared< TextureEnvironment >() )
		, m_eDimension( eTexture2D )
		, m_bTextureInitialised( false )
		, m_bTextured( false )
		, m_clPrimaryColour( 1.0f, 1.0f, 1.0f, 1.0f )
		, m_eMapMode( eMapNormal )
		, m_fAlphaValue( 0.0f )
		, m_eAlphaFunc( eAlphaAlways )
		, m_eWrapModes{ eWrapRepeat, eWrapRepeat, eWrapRepeat }
		, m_eInterpolationModes{ eInterpolationLinear, eInterpolationLinear }
		, m_eRgbArguments{ eArgumentNone, eArgumentNone }
		, m_eAlpArguments{ eArgumentNone, eArgumentNone }
		, m_eRgbMode( eRgbModeNone )
		, m_eAlpMode( eAlphaModeNone )
	{
	}

	TextureUnit::TextureUnit( TextureUnit const & p_other )
		: Textable( p_other )
		, Serialisable( p_other )
		, Renderable< TextureUnit, TextureRenderer >( this )
		, MemoryTraced< TextureUnit >( p_other )
	{
		_copySettings( p_other );
	}

	TextureUnit & TextureUnit::operator=( TextureUnit const & p_other )
	{
		if ( this != &p_other )
		{
			_copySettings( p_other );
		}

		return *this;
	}

	TextureUnit::~TextureUnit()
	{
	}

	// Call it after setting an image. A repeated call finds the flag raised and does not reach the
	// renderer again. An untextured unit leaves the flag down, so an image set later still gets
	// its turn.
	void TextureUnit::Initialise()
	{
		if ( m_bTextured )
		{
			if ( m_eDimension == eTexture2D && !m_bTextureInitialised && m_pRenderer )
			{
				m_pRenderer->Initialise();
			}

			m_bTextureInitialised = true;
		}
	}

	void TextureUnit::Render( ePRIMITIVE_TYPE )
	{
		// Needs an image, an Initialise call since that image was set, and a renderer; otherwise
		// the call does nothing.
		if ( m_bTextured && m_bTextureInitialised && m_pRenderer )
		{
			m_pRenderer->Render();
		}
	}

	// Uses the same test as Render, so the two stay paired as long as the unit's state does not
	// change between them.
	void TextureUnit::EndRender()
	{
		if ( m_bTextured && m_bTextureInitialised && m_pRenderer )
		{
			m_pRenderer->EndRender();
		}
	}

	bool TextureUnit::Write( File & p_file )const
	{
		// A unit without an image is written too: its colour and its blending are its whole effect.
		bool l_bReturn = p_file.WriteText( "\t\ttexture_unit\n\t\t{\n" ) > 0
			&& p_file.Print( 256, "\t\t\tcolour %f %f %f %f\n", m_clPrimaryColour[0], m_clPrimaryColour[1], m_clPrimaryColour[2], m_clPrimaryColour[3] ) > 0
			&& p_file.Print( 256, "\t\t\tmap_type %i\n", int( m_eMapMode ) ) > 0;

		// Without this test an untextured unit would get an image line with an empty path.
		if ( l_bReturn && m_bTextured && m_pImage )
		{
			l_bReturn = p_file.WriteText( "\t\t\timage " + GetTexturePath() + "\n" ) > 0;
		}

		String l_strFunc = Keyword( StringAlphaFuncs, m_eAlphaFunc );

		if ( l_bReturn && !l_strFunc.empty() )
		{
			String l_strLine = "\t\t\talpha_func " + l_strFunc + " ";
			l_strLine << m_fAlphaValue;
			l_bReturn = p_file.WriteText( l_strLine + "\n" ) > 0;
		}

		// The environment's lines: blend_mode first, since the combine lines need the combine mode.
		l_bReturn = l_bReturn && ( !m_pEnvironment || m_pEnvironment->Write( p_file ) );
		String l_strRgbMode = Keyword( StringTextureRgbModes, m_eRgbMode );

		// Mode none gets no line. With mode add, a first argument that has no keyword and a second
		// one of texture, the line is "rgb_blend add diffuse texture".
		if ( l_bReturn && m_eRgbMode != eRgbModeNone && !l_strRgbMode.empty() )
		{
			// Both arguments are written for first_arg as well, so the line has the same shape in
			// each mode.
			l_bReturn = p_file.WriteText( "\t\t\trgb_blend " + l_strRgbMode + " " + ArgumentKeyword( m_eRgbArguments[0] ) + " " + ArgumentKeyword( m_eRgbArguments[1] ) + "\n" ) > 0;
		}

		String l_strAlpMode = Keyword( StringTextureAlphaModes, m_eAlpMode );

		if ( l_bReturn && m_eAlpMode != eAlphaModeNone && !l_strAlpMode.empty() )
		{
			l_bReturn = p_file.WriteText( "\t\t\talpha_blend " + l_strAlpMode + " " + ArgumentKeyword( m_eAlpArguments[0] ) + " " + ArgumentKeyword( m_eAlpArguments[1] ) + "\n" ) > 0;
		}

		// A failed write earlier on leaves the block without its closing brace.
		return l_bReturn && p_file.WriteText( "\t\t}\n" ) > 0;
	}

	bool TextureUnit::Read( File & )
	{
		return false;
	}

	bool TextureUnit::Save( File & p_file )const
	{
		// One byte, whatever the size of a bool. For an untextured unit it is the whole record,
		// and Load stops after it.
		uint8_t const l_ucTextured = m_bTextured ? 1 : 0;
		bool l_bReturn = p_file.Write( l_ucTextured );

		if ( l_bReturn && m_bTextured )
		{
			int32_t const l_iDimension = m_eDimension;
			int32_t const l_iMapMode = m_eMapMode;
			// This order must match Load: dimension, colour, map mode, environment, path.
			l_bReturn = p_file.Write( l_iDimension )
				&& m_clPrimaryColour.Save( p_file )
				&& p_file.Write( l_iMapMode )
				&& m_pEnvironment->Save( p_file )
				&& p_file.Write( GetTexturePath() );
		}

		return l_bReturn;
	}

	bool TextureUnit::Load( File & p_file )
	{
		// Without a registry of its own, the unit takes the images of the render system's scene manager.
		RenderSystem * l_pRenderSystem = RenderSystem::GetSingletonPtr();
		// If the render system or its scene manager is missing, a null registry is passed on, and
		// the other overload reports it once it has a path to load.
		SceneManager * l_pSceneManager = l_pRenderSystem ? l_pRenderSystem->GetSceneManager() : nullptr;
		return Load( p_file, l_pSceneManager ? l_pSceneManager->GetImageManager() : nullptr );
	}

	// The result tells whether the record was read and valid, not whether the image was found: a
	// missing registry or a standard exception while loading the image is logged and the result
	// stays true. The whole record has been consumed by then, so the caller can go on reading
	// behind it.
	bool TextureUnit::Load( File & p_file, ImageManager * p_pImageManager )
	{
		uint8_t l_ucTextured = 0;
		bool l_bReturn = p_file.Read( l_ucTextured );

		// Save writes 0 or 1, so a larger byte means the record can't be relied on and nothing
		// after it is read.
		if ( l_bReturn && l_ucTextured > 1 )
		{
			Logger::LogError( "TextureUnit :: Load - Invalid textured flag %u in %s", unsigned( l_ucTextured ), p_file.GetPath().c_str() );
			l_bReturn = false;
		}

		if ( l_bReturn && l_ucTextured == 1 )
		{
			int32_t l_iDimension = 0;
			int32_t l_iMapMode = 0;
			Colour l_clColour;
			String l_strPath;
			l_bReturn = p_file.Read( l_iDimension )
				&& l_clColour.Load( p_file )
				&& p_file.Read( l_iMapMode );

			// Checked before the environment is read, because m_pEnvironment->Load changes the
			// environment as soon as its own part is valid.
			if ( l_bReturn && ( l_iDimension < eTexture1D || l_iDimension > eTexture3D ) )
			{
				Logger::LogError( "TextureUnit :: Load - Invalid texture dimension %d in %s", l_iDimension, p_file.GetPath().c_str() );
				l_bReturn = false;
			}

			l_bReturn = l_bReturn
				&& m_pEnvironment->Load( p_file )
				&& p_file.Read( l_strPath );

			if ( l_bReturn )
			{
				m_eDimension = eDIMENSION( l_iDimension );
				m_clPrimaryColour = l_clColour;
				m_eMapMode = eMAP_MODE( l_iMapMode );
				// Stays null when loading fails. SetTexture2D ignores null, so an image the unit
				// already held remains.
				std::shared_ptr< Image > l_pImage;

				if ( !p_pImageManager )
				{
					Logger::LogError( "TextureUnit :: Load - No image registry to load %s", l_strPath.c_str() );
				}
				else
				{
					try
					{
						Path l_path( l_strPath );
						l_pImage = p_pImageManager->LoadImage( l_path.GetFileName(), l_path );
					}
					catch ( std::exception const & p_exc )
					{
						Logger::LogError( "TextureUnit :: Load - Can't load image %s : %s", l_strPath.c_str(), p_exc.what() );
					}
				}

				SetTexture2D( l_pImage );
			}
		}

		return l_bReturn;
	}

	// Null is ignored, so this call can't remove an image. Clearing the initialised flag lets the
	// next Initialise reach the renderer again.
	void TextureUnit::SetTexture2D( std::shared_ptr< Image > const & p_pImage )
	{
		if ( p_pImage )
		{
			m_pImage = p_pImage;
			m_bTextureInitialised = false;
			m_bTextured = true;
			m_eDimension = eTexture2D;
		}
	}

	unsigned char * TextureUnit::GetImagePixels()
	{
		return m_bTextured && m_pImage ? m_pImage->GetBuffer() : nullptr;
	}

	unsigned char const * TextureUnit::GetImagePixels()const
	{
		// A shared pointer gives a non-const Image even inside a const method; the cast makes the
		// call use the const GetBuffer.
		return m_bTextured && m_pImage ? static_cast< Image const & >( *m_pImage ).GetBuffer() : nullptr;
	}

	unsigned int TextureUnit::GetWidth()const
	{
		return m_bTextured && m_pImage ? m_pImage->GetWidth() : 0;
	}

	unsigned int TextureUnit::GetHeight()const
	{
		return m_bTextured && m_pImage ? m_pImage->GetHeight() : 0;
	}

	// Answers with a format even without an image, so it can't tell whether one is present; a null
	// from GetImagePixels can.
	ePIXEL_FORMAT TextureUnit::GetPixelFormat()const
	{
		return m_bTextured && m_pImage ? m_pImage->GetPixelFormat() : eA8R8G8B8;
	}

	// The unit keeps no path of its own: Write and Save store what the image reports.
	String TextureUnit::GetTexturePath()const
	{
		return m_bTextured && m_pImage ? String( m_pImage->GetPath() ) : String();
	}

	void TextureUnit::SetPrimaryColour( float p_fRed, float p_fGreen, float p_fBlue, float p_fAlpha )
	{
		m_clPrimaryColour = Colour( p_fRed, p_fGreen, p_fBlue, p_fAlpha );
	}

	// The array must hold four floats in the order red, green, blue, alpha. Null keeps the current
	// colour.
	void TextureUnit::SetPrimaryColour( float const * p_pRgba )
	{
		if ( p_pRgba )
		{
			m_clPrimaryColour = Colour( p_pRgba[0], p_pRgba[1], p_pRgba[2], p_pRgba[3] );
		}
	}

	// Reads three floats. With a null array the given alpha is dropped as well.
	void TextureUnit::SetPrimaryColour( float const * p_pRgb, float p_fAlpha )
	{
		if ( p_pRgb )
		{
			m_clPrimaryColour = Colour( p_pRgb[0], p_pRgb[1], p_pRgb[2], p_fAlpha );
		}
	}

	void TextureUnit::SetPrimaryColour( Colour const & p_clColour )
	{
		m_clPrimaryColour = p_clColour;
	}

	// Axes run from 0 to 2; a larger one reads as repeat, the same as an axis left at its default.
	TextureUnit::eWRAP_MODE TextureUnit::GetWrapMode( unsigned int p_uiAxis )const
	{
		return p_uiAxis < 3 ? m_eWrapModes[p_uiAxis] : eWrapRepeat;
	}

	void TextureUnit::SetWrapMode( unsigned int p_uiAxis, eWRAP_MODE p_eMode )
	{
		if ( p_uiAxis < 3 )
		{
			m_eWrapModes[p_uiAxis] = p_eMode;
		}
	}

	TextureUnit::eINTERPOLATION_MODE TextureUnit::GetInterpolationMode( unsigned int p_uiWhich )const
	{
		return p_uiWhich < 2 ? m_eInterpolationModes[p_uiWhich] : eInterpolationLinear;
	}

	void TextureUnit::SetInterpolationMode( unsigned int p_uiWhich, eINTERPOLATION_MODE p_eMode )
	{
		if ( p_uiWhich < 2 )
		{
			m_eInterpolationModes[p_uiWhich] = p_eMode;
		}
	}

	TextureUnit::eTEXTURE_ARGUMENT TextureUnit::GetRgbArgument( unsigned int p_uiWhich )const
	{
		return p_uiWhich < 2 ? m_eRgbArguments[p_uiWhich] : eArgumentNone;
	}

	// The value comes first and the index second, the reverse of SetWrapMode.
	void TextureUnit::SetRgbArgument( eTEXTURE_ARGUMENT p_eArgument, unsigned int p_uiWhich )
	{
		if ( p_uiWhich < 2 )
		{
			m_eRgbArguments[p_uiWhich] = p_eArgument;
		}
	}

	TextureUnit::eTEXTURE_ARGUMENT TextureUnit::GetAlpArgument( unsigned int p_uiWhich )const
	{
		return p_uiWhich < 2 ? m_eAlpArguments[p_uiWhich] : eArgumentNone;
	}

	void TextureUnit::SetAlpArgument( eTEXTURE_ARGUMENT p_eArgument, unsigned int p_uiWhich )
	{
		if ( p_uiWhich < 2 )
		{
			m_eAlpArguments[p_uiWhich] = p_eArgument;
		}
	}

	// Serves both copy construction and assignment, so a new member must be added here too. The
	// unit's index is copied as well.
	void TextureUnit::_copySettings( TextureUnit const & p_other )
	{
		m_uiIndex = p_other.m_uiIndex;
		// Both units then refer to the same image; its pixels are not duplicated.
		m_pImage = p_other.m_pImage;
		m_pEnvironment = p_other.m_pEnvironment;
		m_eDimension = p_other.m_eDimension;
		// This unit's renderer has not built the texture of that image.
		m_bTextureInitialised = false;
		m_bTextured = p_other.m_bTextured;
		m_clPrimaryColour = p_other.m_clPrimaryColour;
		m_eMapMode = p_other.m_eMapMode;
		m_fAlphaValue = p_other.m_fAlphaValue;
		m_eAlphaFunc = p_other.m_eAlphaFunc;
		// Built-in arrays can't be assigned, so their elements are copied; the counts must follow
		// the array sizes.
		std::copy_n( p_other.m_eWrapModes, 3, m_eWrapModes );
		std::copy_n( p_other.m_eInterpolationModes, 2, m_eInterpolationModes );
		std::copy_n( p_other.m_eRgbArguments, 2, m_eRgbArguments );
		std::copy_n( p_other.m_eAlpArguments, 2, m_eAlpArguments );
		m_eRgbMode = p_other.m_eRgbMode;
		m_eAlpMode = p_other.m_eAlpMode;
	}
}
