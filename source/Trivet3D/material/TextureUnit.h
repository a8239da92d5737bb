#pragma once

#include "Trivet3D/material/TextureEnvironment.h"
#include "Trivet3D/render_system/Renderable.h"
#include "Trivet3D/render_system/TextureRenderer.h"

#include "trivetutils/Colour.h"
#include "trivetutils/MemoryTraced.h"
#include "trivetutils/PixelFormat.h"
#include "trivetutils/Serialisable.h"
#include "trivetutils/String.h"

#include <map>
#include <memory>

namespace Trivet
{
	namespace Resources
	{
		class Image;
		class ImageManager;
	}
}

namespace Trivet3D
{
	//! One texture stage of a pass: an image and the fixed-function state that samples and combines it.
	/*!
	The texture is built on the render thread by the first Initialise after an image was given, and the unit
	draws only while textured and initialised. The text form (written with or without an image) holds the
	environment's lines and leaves out the wrap and the interpolation modes; the binary form leaves out the index, the alpha test and the blend modes and arguments.
	Keywords are looked up within their tables: an argument without a keyword (the initial 4) is written as
	"diffuse", and a mode or function without one leaves its line out.
	*/
	class TextureUnit
		: public Trivet::Utils::Textable
		, public Trivet::Utils::Serialisable
		, public Renderable< TextureUnit, TextureRenderer >
		, public MemoryTraced< TextureUnit >
	{
	public:
		typedef enum : int
		{
			eTexture1D = 0,
			eTexture2D = 1,
			eTexture3D = 2,
		} eDIMENSION;

		//! Interpreted by the back-ends.
		typedef enum : int
		{
			eMapNormal = 0,
			eMapReflexion = 1,
			eMapSphere = 2,
		} eMAP_MODE;

		typedef enum : int
		{
			eAlphaAlways = 0,
			eAlphaLess = 1,
			eAlphaLessOrEqual = 2,
			eAlphaEqual = 3,
			eAlphaNotEqual = 4,
			eAlphaGreaterOrEqual = 5,
			eAlphaGreater = 6,
			eAlphaNever = 7,
		} eALPHA_FUNC;

		//! Interpreted by the back-ends.
		typedef enum : int
		{
			eWrapRepeat = 0,
			eWrapClamp = 1,
			eWrapClampToBorder = 2,
			eWrapClampToEdge = 3,
		} eWRAP_MODE;

		//! Interpreted by the back-ends.
		typedef enum : int
		{
			eInterpolationNearest = 0,
			eInterpolationLinear = 1,
			eInterpolationAnisotropic = 2,
		} eINTERPOLATION_MODE;

		//! eArgumentNone (4) has no keyword.
		typedef enum : int
		{
			eArgumentDiffuse = 0,
			eArgumentTexture = 1,
			eArgumentPrevious = 2,
			eArgumentConstant = 3,
			eArgumentNone = 4,
		} eTEXTURE_ARGUMENT;

		typedef enum : int
		{
			eRgbModeNone = 0,
			eRgbModeFirstArg = 1,
			eRgbModeAdd = 2,
			eRgbModeModulate = 3,
		} eTEXTURE_RGB_MODE;

		typedef enum : int
		{
			eAlphaModeNone = 0,
			eAlphaModeFirstArg = 1,
			eAlphaModeAdd = 2,
			eAlphaModeModulate = 3,
		} eTEXTURE_ALPHA_MODE;

		static Trivet::String const StringAlphaFuncs[8];
		static Trivet::String const StringTextureArguments[4];
		static Trivet::String const StringTextureRgbModes[4];
		static Trivet::String const StringTextureAlphaModes[4];

		//! Keyword to value, built once when the library is loaded and never changed.
		static std::map< Trivet::String, eALPHA_FUNC > const MapAlphaFuncs;
		static std::map< Trivet::String, eTEXTURE_ARGUMENT > const MapTextureArguments;
		static std::map< Trivet::String, eTEXTURE_RGB_MODE > const MapTextureRgbModes;
		static std::map< Trivet::String, eTEXTURE_ALPHA_MODE > const MapTextureAlphaModes;

	public:
		TextureUnit();
		//! A new renderer, sharing the image and the environment; the copy builds its own texture at its first
		//! Initialise.
		TextureUnit( TextureUnit const & p_other );
		//! Every setting, the image and the environment; the renderer stays and builds the texture again.
		TextureUnit & operator=( TextureUnit const & p_other );
		~TextureUnit()override;

		//! Builds the texture once per image (two-dimensional textures only) and marks the unit initialised.
		void Initialise();
		//! The renderer's Render while textured and initialised; the primitive type is not passed on.
		void Render( ePRIMITIVE_TYPE p_eDisplayMode )override;
		void EndRender()override;

		bool Write( Trivet::Utils::File & p_file )const override;
		bool Read( Trivet::Utils::File & p_file )override;
		bool Save( Trivet::Utils::File & p_file )const override;
		//! Loads without an image registry: a stored image is logged as not loaded and the unit stays untextured.
		bool Load( Trivet::Utils::File & p_file )override;
		//! Reads the unit; a stored image comes from the registry, named by its file name without folder and
		//! extension. An image that cannot be loaded is logged and leaves the unit untextured.
		bool Load( Trivet::Utils::File & p_file, Trivet::Resources::ImageManager * p_pImageManager );

		//! Takes the image (an empty pointer changes nothing); the texture is built at the next Initialise.
		void SetTexture2D( std::shared_ptr< Trivet::Resources::Image > const & p_pImage );
		std::shared_ptr< Trivet::Resources::Image > GetImage()const { return m_pImage; }
		bool IsTextured()const { return m_bTextured; }
		bool TextureInitialised()const { return m_bTextureInitialised; }
		eDIMENSION GetTextureType()const { return m_eDimension; }

		//! The image's pixels, size and format while textured with an image; null, 0 and eA8R8G8B8 otherwise.
		unsigned char * GetImagePixels();
		unsigned char const * GetImagePixels()const;
		unsigned int GetWidth()const;
		unsigned int GetHeight()const;
		Trivet::Resources::ePIXEL_FORMAT GetPixelFormat()const;
		//! The image's path, or an empty text.
		Trivet::String GetTexturePath()const;

		TextureEnvironmentPtr GetEnvironment()const { return m_pEnvironment; }
		unsigned int GetIndex()const { return m_uiIndex; }
		void SetIndex( unsigned int p_uiIndex ) { m_uiIndex = p_uiIndex; }

		Trivet::Math::Colour & GetPrimaryColour() { return m_clPrimaryColour; }
		Trivet::Math::Colour const & GetPrimaryColour()const { return m_clPrimaryColour; }
		void SetPrimaryColour( float p_fRed, float p_fGreen, float p_fBlue, float p_fAlpha );
		void SetPrimaryColour( float const * p_pRgba );
		void SetPrimaryColour( float const * p_pRgb, float p_fAlpha );
		void SetPrimaryColour( Trivet::Math::Colour const & p_clColour );

		eMAP_MODE GetTextureMapMode()const { return m_eMapMode; }
		void SetTextureMapMode( eMAP_MODE p_eMode ) { m_eMapMode = p_eMode; }
		eALPHA_FUNC GetAlphaFunc()const { return m_eAlphaFunc; }
		void SetAlphaFunc( eALPHA_FUNC p_eFunc ) { m_eAlphaFunc = p_eFunc; }
		float GetAlphaValue()const { return m_fAlphaValue; }
		void SetAlphaValue( float p_fValue ) { m_fAlphaValue = p_fValue; }
		//! Axis 0 to 2; another axis reads eWrapRepeat and is not set.
		eWRAP_MODE GetWrapMode( unsigned int p_uiAxis )const;
		void SetWrapMode( unsigned int p_uiAxis, eWRAP_MODE p_eMode );
		//! 0 minification, 1 magnification; another index reads eInterpolationLinear and is not set.
		eINTERPOLATION_MODE GetInterpolationMode( unsigned int p_uiWhich )const;
		void SetInterpolationMode( unsigned int p_uiWhich, eINTERPOLATION_MODE p_eMode );
		eTEXTURE_RGB_MODE GetRgbMode()const { return m_eRgbMode; }
		void SetRgbMode( eTEXTURE_RGB_MODE p_eMode ) { m_eRgbMode = p_eMode; }
		eTEXTURE_ALPHA_MODE GetAlpMode()const { return m_eAlpMode; }
		void SetAlpMode( eTEXTURE_ALPHA_MODE p_eMode ) { m_eAlpMode = p_eMode; }
		//! Argument 0 or 1; another index reads eArgumentNone and is not set.
		eTEXTURE_ARGUMENT GetRgbArgument( unsigned int p_uiWhich )const;
		void SetRgbArgument( eTEXTURE_ARGUMENT p_eArgument, unsigned int p_uiWhich );
		eTEXTURE_ARGUMENT GetAlpArgument( unsigned int p_uiWhich )const;
		void SetAlpArgument( eTEXTURE_ARGUMENT p_eArgument, unsigned int p_uiWhich );

	private:
		void _copySettings( TextureUnit const & p_other );

	private:
		unsigned int m_uiIndex;
		std::shared_ptr< Trivet::Resources::Image > m_pImage;
		TextureEnvironmentPtr m_pEnvironment;
		eDIMENSION m_eDimension;
		bool m_bTextureInitialised;
		bool m_bTextured;
		Trivet::Math::Colour m_clPrimaryColour;
		eMAP_MODE m_eMapMode;
		float m_fAlphaValue;
		eALPHA_FUNC m_eAlphaFunc;
		eWRAP_MODE m_eWrapModes[3];
		eINTERPOLATION_MODE m_eInterpolationModes[2];
		eTEXTURE_ARGUMENT m_eRgbArguments[2];
		eTEXTURE_ARGUMENT m_eAlpArguments[2];
		eTEXTURE_RGB_MODE m_eRgbMode;
		eTEXTURE_ALPHA_MODE m_eAlpMode;
	};

	typedef std::shared_ptr< TextureUnit > TextureUnitPtr;
}
