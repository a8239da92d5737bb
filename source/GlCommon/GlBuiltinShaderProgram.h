#pragma once

#include "GlCommon/GlShaderProgram.h"

#include "trivetutils/Colour.h"
#include "trivetutils/Point.h"
#include "trivetutils/SquareMatrix.h"

#include <set>

namespace Trivet3D
{
	class GlLightTable;

	//! A GLSL program with the built-in light and material uniforms, by handle; the GLSL program of both
	//! OpenGL back-ends derives from it and says where its render system keeps the lights.
	/*!
	Every successful link declares the fourteen uniforms "in_AmbientLight", "in_LightsAmbient",
	"in_LightsDiffuse", "in_LightsSpecular", "in_LightsPosition", "in_LightsOrientation",
	"in_LightsAttenuation", "in_LightsExponent", "in_LightsCutOff", "in_MatAmbient", "in_MatDiffuse",
	"in_MatEmissive", "in_MatSpecular" and "in_MatShininess" (a name the program holds already keeps its
	variable). When it is bound (and before each draw) the program copies the render system's light table
	into its light uniforms if it changed since it last did, so every program drawn in a frame is lit alike.
	The setters do nothing before the first successful link; light setters take slots 0 to 7 only.
	*/
	class GlBuiltinShaderProgram : public GlShaderProgram
	{
	public:
		static constexpr int LightCount = 8;
		typedef std::shared_ptr< GlPointFrameVariable< float, 4 > > Point4Ptr;
		typedef std::shared_ptr< GlPointFrameVariable< float, 3 > > Point3Ptr;
		typedef std::shared_ptr< GlMatrixFrameVariable< float, 4, 4 > > Matrix4Ptr;
		typedef std::shared_ptr< GlOneFrameVariable< float > > FloatPtr;

	public:
		GlBuiltinShaderProgram();
		GlBuiltinShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile );
		~GlBuiltinShaderProgram()override;

		bool Link()override;
		//! Becomes the render system's current program, takes the lights, then binds and uploads.
		void Begin()override;
		//! Takes the lights when they changed, then uploads the changed variables.
		void ApplyAllVariables()override;

		//! The smallest free slot, -1 when none is left.
		int AssignLight();
		//! Gives a slot back; -1 logs "coin", a slot outside 0 to 7 is refused with a logged error.
		void FreeLight( int p_iSlot );
		std::set< int > const & GetFreeLights()const { return m_setFreeLights; }

		void SetAmbientLight( Trivet::Math::Point< float, 4 > const & p_ptColour );
		void SetLightAmbient( int p_iSlot, Trivet::Math::Point< float, 4 > const & p_ptColour );
		void SetLightDiffuse( int p_iSlot, Trivet::Math::Point< float, 4 > const & p_ptColour );
		void SetLightSpecular( int p_iSlot, Trivet::Math::Point< float, 4 > const & p_ptColour );
		void SetLightPosition( int p_iSlot, Trivet::Math::Point< float, 4 > const & p_ptPosition );
		void SetLightAttenuation( int p_iSlot, Trivet::Math::Point< float, 3 > const & p_ptAttenuation );
		void SetLightOrientation( int p_iSlot, Trivet::Math::SquareMatrix< float, 4 > const & p_mtxOrientation );
		void SetLightExponent( int p_iSlot, float p_fExponent );
		void SetLightCutOff( int p_iSlot, float p_fCutOff );
		void SetMaterialAmbient( Trivet::Math::Point< float, 4 > const & p_ptColour );
		void SetMaterialDiffuse( Trivet::Math::Point< float, 4 > const & p_ptColour );
		void SetMaterialSpecular( Trivet::Math::Point< float, 4 > const & p_ptColour );
		void SetMaterialEmissive( Trivet::Math::Point< float, 4 > const & p_ptColour );
		void SetMaterialShininess( float p_fShininess );

		//! Lights are taken in eye space (the built-in default program) instead of as the scene gives them.
		void SetEyeSpaceLights( bool p_bEyeSpace ) { m_bEyeSpaceLights = p_bEyeSpace; }
		//! Copies the table's lights and ambient light into the uniforms (every slot, off slots black).
		void TakeLights( GlLightTable const & p_table );

		Point4Ptr const & GetAmbientLightVariable()const { return m_pAmbientLight; }
		Point4Ptr const & GetLightsDiffuseVariable()const { return m_pLightsDiffuse; }
		Point4Ptr const & GetMatAmbientVariable()const { return m_pMatAmbient; }
		FloatPtr const & GetMatShininessVariable()const { return m_pMatShininess; }

	protected:
		//! The render system's light table, null when there is none.
		virtual GlLightTable const * _getLightTable()const = 0;

	private:
		void _fillSlots();
		template< class V > std::shared_ptr< typename GlFrameVariableOf< V >::type > _declare( char const * p_szName, unsigned int p_uiCount );
		bool _isValidSlot( int p_iSlot )const;
		void _takeLightsIfChanged();

	private:
		Point4Ptr m_pLightsAmbient;
		Point4Ptr m_pLightsDiffuse;
		Point4Ptr m_pLightsSpecular;
		Point4Ptr m_pLightsPosition;
		Point3Ptr m_pLightsAttenuation;
		Matrix4Ptr m_pLightsOrientation;
		FloatPtr m_pLightsExponent;
		FloatPtr m_pLightsCutOff;
		std::set< int > m_setFreeLights;
		Point4Ptr m_pMatAmbient;
		Point4Ptr m_pMatDiffuse;
		Point4Ptr m_pMatEmissive;
		Point4Ptr m_pMatSpecular;
		FloatPtr m_pMatShininess;
		Point4Ptr m_pAmbientLight;
		bool m_bEyeSpaceLights;
		//! The light table generation last taken, 0 for none.
		uint64_t m_uiLightGeneration;
	};
}
