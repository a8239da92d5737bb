#pragma once

#include "Trivet3D/material/ShaderProgramBase.h"
#include "Trivet3D/material/TextureUnit.h"
#include "Trivet3D/render_system/PassRenderer.h"
#include "Trivet3D/render_system/Renderable.h"

#include "trivetutils/Colour.h"
#include "trivetutils/MemoryTraced.h"
#include "trivetutils/Serialisable.h"
#include "trivetutils/String.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace Trivet3D
{
	class Material;

	//! One way of drawing a surface: material colours, blending, texture units and an optional shader program.
	/*!
	Drawing: Render initialises the program (which builds it once) and begins it when it is linked, then the
	renderer draws, then the units from first to last; EndRender ends the units from last to first, then the
	renderer, then the program that Render began. The program is owned by the shader manager: the pass keeps a
	weak reference and forgets it when the program goes.
	The text form writes every unit, the program, and the alpha (before the colours, which carry their own
	alpha, and only when it differs from 1, the value of a pass never given one); the binary form leaves out
	the alpha, the blend factors and the program, and stores specular before emissive.
	The unit list may change on the host's thread while the render thread draws: it is replaced as a whole
	under a small lock, and drawing works on the list it took, EndRender on the one Render drew.
	*/
	class Pass
		: public Trivet::Utils::Serialisable
		, public Trivet::Utils::Textable
		, public Renderable< Pass, PassRenderer >
		, public MemoryTraced< Pass >
	{
	public:
		typedef enum : int
		{
			eSrcBlendNone = 0,
			eSrcBlendZero = 1,
			eSrcBlendOne = 2,
			eSrcBlendDstColour = 3,
			eSrcBlendInvDstColour = 4,
			eSrcBlendSrcAlpha = 5,
			eSrcBlendInvSrcAlpha = 6,
			eSrcBlendDstAlpha = 7,
			eSrcBlendInvDstAlpha = 8,
			eSrcBlendSrcAlphaSaturate = 9,
		} eSRC_BLEND_FACTOR;

		typedef enum : int
		{
			eDstBlendNone = 0,
			eDstBlendZero = 1,
			eDstBlendOne = 2,
			eDstBlendSrcColour = 3,
			eDstBlendInvSrcColour = 4,
			eDstBlendSrcAlpha = 5,
			eDstBlendInvSrcAlpha = 6,
			eDstBlendDstAlpha = 7,
			eDstBlendInvDstAlpha = 8,
		} eDST_BLEND_FACTOR;

		static Trivet::String const StringSrcBlendFactors[10];
		static Trivet::String const StringDstBlendFactors[9];
		//! Keyword to value, built once when the library is loaded and never changed.
		static std::map< Trivet::String, eSRC_BLEND_FACTOR > const MapSrcBlendFactors;
		static std::map< Trivet::String, eDST_BLEND_FACTOR > const MapDstBlendFactors;

	public:
		explicit Pass( Material * p_pParent = nullptr );
		//! A new renderer; the settings, the program reference and the parent are copied, the units shared.
		Pass( Pass const & p_other );
		//! The settings, the program reference, the parent and the unit list; the renderer stays.
		Pass & operator=( Pass const & p_other );
		~Pass()override;

		Material * GetParent()const { return m_pParent; }
		void SetParent( Material * p_pParent ) { m_pParent = p_pParent; }

		//! A new unit whose index is the unit count and whose primary colour is the tex_base colour.
		TextureUnitPtr AddTextureUnit();
		//! Removes the unit and renumbers the following ones; false for an index beyond the units.
		bool DestroyTextureUnit( unsigned int p_uiIndex );
		//! The unit, or an empty pointer for an index beyond the units.
		TextureUnitPtr GetTextureUnit( unsigned int p_uiIndex )const;
		unsigned int GetNbTexUnits()const;
		//! The unit's image path, or an empty text.
		Trivet::String GetTexturePath( unsigned int p_uiIndex )const;

		//! Red, green, blue and alpha.
		void SetDiffuse( float p_fRed, float p_fGreen, float p_fBlue, float p_fAlpha );
		//! Red, green and blue; the alpha is kept.
		void SetDiffuse( float const * p_pRgb );
		void SetDiffuse( Trivet::Math::Colour const & p_clColour );
		void SetAmbient( float p_fRed, float p_fGreen, float p_fBlue, float p_fAlpha );
		void SetAmbient( float const * p_pRgb );
		void SetAmbient( Trivet::Math::Colour const & p_clColour );
		void SetSpecular( float p_fRed, float p_fGreen, float p_fBlue, float p_fAlpha );
		void SetSpecular( float const * p_pRgb );
		void SetSpecular( Trivet::Math::Colour const & p_clColour );
		void SetEmissive( float p_fRed, float p_fGreen, float p_fBlue, float p_fAlpha );
		void SetEmissive( float const * p_pRgb );
		void SetEmissive( Trivet::Math::Colour const & p_clColour );

		Trivet::Math::Colour & GetDiffuse() { return m_clDiffuse; }
		Trivet::Math::Colour const & GetDiffuse()const { return m_clDiffuse; }
		Trivet::Math::Colour & GetAmbient() { return m_clAmbient; }
		Trivet::Math::Colour const & GetAmbient()const { return m_clAmbient; }
		Trivet::Math::Colour & GetSpecular() { return m_clSpecular; }
		Trivet::Math::Colour const & GetSpecular()const { return m_clSpecular; }
		Trivet::Math::Colour & GetEmissive() { return m_clEmissive; }
		Trivet::Math::Colour const & GetEmissive()const { return m_clEmissive; }
		Trivet::Math::Colour & GetTexBaseColour() { return m_clTexBaseColour; }
		Trivet::Math::Colour const & GetTexBaseColour()const { return m_clTexBaseColour; }

		//! Stores the alpha and writes it into the four material colours (not into tex_base).
		void SetAlpha( float p_fAlpha );
		//! 1 until the first SetAlpha.
		float GetAlpha()const { return m_fAlpha; }
		void SetShininess( float p_fShininess ) { m_fShininess = p_fShininess; }
		float GetShininess()const { return m_fShininess; }
		void SetDoubleFace( bool p_bDoubleFace ) { m_bDoubleFace = p_bDoubleFace; }
		bool IsDoubleFace()const { return m_bDoubleFace; }
		void SetSrcBlendFactor( eSRC_BLEND_FACTOR p_eFactor ) { m_eSrcBlendFactor = p_eFactor; }
		eSRC_BLEND_FACTOR GetSrcBlendFactor()const { return m_eSrcBlendFactor; }
		void SetDstBlendFactor( eDST_BLEND_FACTOR p_eFactor ) { m_eDstBlendFactor = p_eFactor; }
		eDST_BLEND_FACTOR GetDstBlendFactor()const { return m_eDstBlendFactor; }
		//! Also copied into the primary colour of every existing unit.
		void SetTexBaseColour( float p_fRed, float p_fGreen, float p_fBlue, float p_fAlpha );
		void SetTexBaseColour( Trivet::Math::Colour const & p_clColour );

		//! Keeps a weak reference to the program; the renderer is initialised again on the render thread
		//! (the parent material is queued). A pass with no managed material to queue is rebound by its next
		//! Initialise: never on the calling thread.
		void SetShader( ShaderProgramPtr const & p_pProgram );
		//! Whether the referenced program is alive.
		bool HasShader()const { return !m_pShaderProgram.expired(); }
		//! The program as T, unchecked; empty when there is none.
		template< class T >
		std::shared_ptr< T > GetShader()const
		{
			return std::static_pointer_cast< T >( m_pShaderProgram.lock() );
		}

		//! On the render thread: the units (each builds its texture once), then the renderer.
		void Initialise();
		void Render( ePRIMITIVE_TYPE p_eDisplayMode )override;
		void Render2D()override;
		void EndRender()override;

		bool Write( Trivet::Utils::File & p_file )const override;
		bool Read( Trivet::Utils::File & p_file )override;
		bool Save( Trivet::Utils::File & p_file )const override;
		//! Appends the stored units; a unit that fails to load is removed again and loading stops.
		bool Load( Trivet::Utils::File & p_file )override;

	private:
		typedef std::vector< TextureUnitPtr > TextureUnitPtrArray;
		typedef std::shared_ptr< TextureUnitPtrArray const > TextureUnitsPtr;

	private:
		void _copySettings( Pass const & p_other );
		//! The current unit list, never null.
		TextureUnitsPtr _getUnits()const;
		//! Initialises the program, and begins it when it is linked.
		void _beginProgram();

	private:
		Trivet::Math::Colour m_clDiffuse;
		Trivet::Math::Colour m_clAmbient;
		Trivet::Math::Colour m_clSpecular;
		Trivet::Math::Colour m_clEmissive;
		float m_fShininess;
		float m_fAlpha;
		Trivet::Math::Colour m_clTexBaseColour;
		bool m_bDoubleFace;
		std::weak_ptr< ShaderProgramBase > m_pShaderProgram;
		//! Replaced, never changed in place, under m_mutexUnits.
		TextureUnitsPtr m_pTextureUnits;
		mutable std::mutex m_mutexUnits;
		//! Not owned.
		Material * m_pParent;
		eSRC_BLEND_FACTOR m_eSrcBlendFactor;
		eDST_BLEND_FACTOR m_eDstBlendFactor;
		//! The program Render began, kept until EndRender ends it.
		ShaderProgramPtr m_pBegunProgram;
		//! The units Render drew, kept until EndRender ends them.
		TextureUnitsPtr m_pDrawnUnits;
	};

	typedef std::shared_ptr< Pass > PassPtr;
}
