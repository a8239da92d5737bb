#pragma once

#include "Trivet3D/render_system/Renderable.h"
#include "Trivet3D/render_system/TextureEnvironmentRenderer.h"

#include "trivetutils/MemoryTraced.h"
#include "trivetutils/Point.h"
#include "trivetutils/Serialisable.h"
#include "trivetutils/String.h"

#include <map>
#include <memory>

namespace Trivet3D
{
	//! How a texture stage combines its texture with the stages before it: a fixed mode, or separate
	//! programmable combinations of up to three arguments for the colour and for the alpha channel.
	/*!
	The text form (blend_mode, rgb_combine and alpha_combine lines) is part of its texture unit's. A combine line is written once a combination was set (SetRgbCombination,
	SetAlphaCombination, as the script reader does, or loaded with its flag), the mode is combine and the combination is not none.
	Every keyword is looked up within its table: a value without a keyword leaves its line out.
	The binary form is 78 bytes; Load refuses values outside the enumerations and changes nothing then.
	*/
	class TextureEnvironment
		: public Trivet::Utils::Textable
		, public Trivet::Utils::Serialisable
		, public Renderable< TextureEnvironment, TextureEnvironmentRenderer >
		, public MemoryTraced< TextureEnvironment >
	{
	public:
		typedef enum : int
		{
			eModeReplace = 1,
			eModeModulate = 2,
			eModeBlend = 3,
			eModeAdd = 4,
			eModeCombine = 5,
		} eMODE;

		typedef enum : int
		{
			eRgbCombiNone = 0,
			eRgbCombiReplace = 1,
			eRgbCombiModulate = 2,
			eRgbCombiAdd = 3,
			eRgbCombiAddSigned = 4,
			eRgbCombiDot3Rgb = 5,
			eRgbCombiDot3Rgba = 6,
			eRgbCombiInterpolate = 7,
		} eRGB_COMBINATION;

		typedef enum : int
		{
			eAlphaCombiNone = 0,
			eAlphaCombiReplace = 1,
			eAlphaCombiModulate = 2,
			eAlphaCombiAdd = 3,
			eAlphaCombiAddSigned = 4,
			eAlphaCombiInterpolate = 5,
		} eALPHA_COMBINATION;

		typedef enum : int
		{
			eRgbOpeSrcColour = 0,
			eRgbOpeOneMinusSrcColour = 1,
			eRgbOpeSrcAlpha = 2,
			eRgbOpeOneMinusSrcAlpha = 3,
		} eRGB_OPERAND;

		typedef enum : int
		{
			eAlphaOpeSrcAlpha = 0,
			eAlphaOpeOneMinusSrcAlpha = 1,
		} eALPHA_OPERAND;

		typedef enum : int
		{
			eCombiSrcTexture = 0,
			eCombiSrcCurrentTexture = 1,
			eCombiSrcConstant = 2,
			eCombiSrcPrimaryColour = 3,
			eCombiSrcPrevious = 4,
		} eCOMBINATION_SOURCE;

		//! Bytes of the binary form.
		static constexpr uint32_t BinarySize = 78;

		//! Keywords by value; the keyword of mode m is StringMode[m - 1] (the sixth entry is empty).
		static Trivet::String const StringMode[6];
		static Trivet::String const StringRgbCombinations[8];
		static Trivet::String const StringRgbOperands[4];
		static Trivet::String const StringAlphaCombinations[6];
		static Trivet::String const StringAlphaOperands[2];
		static Trivet::String const StringCombinationSources[5];

		//! Keyword to value, built once when the library is loaded and never changed.
		static std::map< Trivet::String, eMODE > const MapModes;
		static std::map< Trivet::String, eRGB_COMBINATION > const MapRgbCombinations;
		static std::map< Trivet::String, eRGB_OPERAND > const MapRgbOperands;
		static std::map< Trivet::String, eALPHA_COMBINATION > const MapAlphaCombinations;
		static std::map< Trivet::String, eALPHA_OPERAND > const MapAlphaOperands;
		static std::map< Trivet::String, eCOMBINATION_SOURCE > const MapCombinationSources;

	public:
		TextureEnvironment();
		//! A new renderer and the same settings.
		TextureEnvironment( TextureEnvironment const & p_other );
		//! The settings; the renderer stays.
		TextureEnvironment & operator=( TextureEnvironment const & p_other );
		~TextureEnvironment()override;

		//! The renderer's Render; the primitive type is not passed on.
		void Render( ePRIMITIVE_TYPE p_eDisplayMode )override;

		bool Write( Trivet::Utils::File & p_file )const override;
		bool Read( Trivet::Utils::File & p_file )override;
		bool Save( Trivet::Utils::File & p_file )const override;
		bool Load( Trivet::Utils::File & p_file )override;

		eMODE GetMode()const { return m_eMode; }
		void SetMode( eMODE p_eMode ) { m_eMode = p_eMode; }
		eRGB_COMBINATION GetRgbCombination()const { return m_eRgbCombination; }
		//! Also marks the combination for the text form.
		void SetRgbCombination( eRGB_COMBINATION p_eCombination );
		eALPHA_COMBINATION GetAlphaCombination()const { return m_eAlphaCombination; }
		void SetAlphaCombination( eALPHA_COMBINATION p_eCombination );

		//! Sets source i (0 to 2) and the channel's one texture source index.
		void SetRgbSource( unsigned int p_uiIndex, eCOMBINATION_SOURCE p_eSource, int p_iTexture );
		eCOMBINATION_SOURCE GetRgbSource( unsigned int p_uiIndex, int & p_iTexture )const;
		void SetAlphaSource( unsigned int p_uiIndex, eCOMBINATION_SOURCE p_eSource, int p_iTexture );
		eCOMBINATION_SOURCE GetAlphaSource( unsigned int p_uiIndex, int & p_iTexture )const;
		void SetRgbOperand( unsigned int p_uiIndex, eRGB_OPERAND p_eOperand );
		eRGB_OPERAND GetRgbOperand( unsigned int p_uiIndex )const;
		void SetAlphaOperand( unsigned int p_uiIndex, eALPHA_OPERAND p_eOperand );
		eALPHA_OPERAND GetAlphaOperand( unsigned int p_uiIndex )const;

		Trivet::Math::Point< int, 3 > & GetRgbSources() { return m_rgbSources; }
		Trivet::Math::Point< int, 3 > const & GetRgbSources()const { return m_rgbSources; }
		Trivet::Math::Point< int, 3 > & GetRgbOperands() { return m_rgbOperands; }
		Trivet::Math::Point< int, 3 > const & GetRgbOperands()const { return m_rgbOperands; }
		Trivet::Math::Point< int, 3 > & GetAlphaSources() { return m_alphaSources; }
		Trivet::Math::Point< int, 3 > const & GetAlphaSources()const { return m_alphaSources; }
		Trivet::Math::Point< int, 3 > & GetAlphaOperands() { return m_alphaOperands; }
		Trivet::Math::Point< int, 3 > const & GetAlphaOperands()const { return m_alphaOperands; }
		int GetRgbTextureSourceIndex()const { return m_iRgbTextureSourceIndex; }
		int GetAlphaTextureSourceIndex()const { return m_iAlphaTextureSourceIndex; }
		float GetRgbScale()const { return m_fRgbScale; }
		void SetRgbScale( float p_fScale ) { m_fRgbScale = p_fScale; }
		float GetAlphaScale()const { return m_fAlphaScale; }
		void SetAlphaScale( float p_fScale ) { m_fAlphaScale = p_fScale; }
		bool IsRgbCombineWritten()const { return m_bRgbCombineWritten; }
		bool IsAlphaCombineWritten()const { return m_bAlphaCombineWritten; }

		//! The number of arguments a combination uses: none 0, replace 1, interpolate 3, the others 2.
		static unsigned int GetRgbArgumentCount( eRGB_COMBINATION p_eCombination );
		static unsigned int GetAlphaArgumentCount( eALPHA_COMBINATION p_eCombination );

	private:
		void _copySettings( TextureEnvironment const & p_other );

	private:
		eMODE m_eMode;
		bool m_bRgbCombineWritten;
		eRGB_COMBINATION m_eRgbCombination;
		Trivet::Math::Point< int, 3 > m_rgbSources;
		int m_iRgbTextureSourceIndex;
		Trivet::Math::Point< int, 3 > m_rgbOperands;
		float m_fRgbScale;
		bool m_bAlphaCombineWritten;
		eALPHA_COMBINATION m_eAlphaCombination;
		Trivet::Math::Point< int, 3 > m_alphaSources;
		int m_iAlphaTextureSourceIndex;
		Trivet::Math::Point< int, 3 > m_alphaOperands;
		float m_fAlphaScale;
	};

	typedef std::shared_ptr< TextureEnvironment > TextureEnvironmentPtr;
}
