#pragma once

#include "D3d9Backend/Dx9FrameVariable.h"

#include "Trivet3D/material/HlslShaderProgram.h"
#include "Trivet3D/material/MatrixFrameVariable.h"
#include "Trivet3D/material/OneFrameVariable.h"
#include "Trivet3D/material/PointFrameVariable.h"

#include <cstdint>
#include <set>

namespace Trivet3D
{
	class Dx9LightTable;

	//! An HLSL program on the device: its stages, the fourteen built-in light and material variables of its
	//! vertex stage, and the light slots it lends.
	/*!
	Begin takes the render system's light table when it changed since the program last took it. A pixel
	stage that declares a constant of a built-in's name gets the built-in's values too.
	*/
	class Dx9ShaderProgram : public HlslShaderProgram
	{
	public:
		typedef Dx9FrameVariable< PointFrameVariable< float, 4 >, float, 4 > Point4Variable;
		typedef Dx9FrameVariable< PointFrameVariable< float, 3 >, float, 3 > Point3Variable;
		typedef Dx9FrameVariable< OneFrameVariable< float >, float, 1 > FloatVariable;
		typedef Dx9FrameVariable< MatrixFrameVariable< float, 4, 4 >, float, 16 > Matrix4Variable;

	public:
		Dx9ShaderProgram();
		Dx9ShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile );
		~Dx9ShaderProgram()override;

		void Initialise()override;
		//! True when every present stage compiled; declares the built-in variables in the vertex stage.
		bool Link()override;
		//! Current program, the frame's lights, then each stage with its changed variables.
		void Begin()override;
		//! Uploads the changed variables of every stage (the pass's material after Begin).
		void ApplyAllVariables()override;
		void End()override;
		using HlslShaderProgram::AddFrameVariable;
		//! Wraps the variable for its stage by shape and number type; throws for what HLSL constants cannot take.
		void AddFrameVariable( FrameVariablePtr const & p_pVariable, ObjectPtr const & p_pObject )override;
		//! Leaves the text as it is while shaders are in use.
		void RetrieveLinkerLog( Trivet::String & p_strLog )const;
		int AssignLight();
		void FreeLight( int p_iIndex );
		//! The table's lights and ambient light into the built-ins, unless they are the ones last taken.
		void TakeLights( Dx9LightTable const & p_table );

		void SetAmbientLight( float const * p_pColour );
		void SetLightAmbient( int p_iIndex, float const * p_pColour );
		void SetLightDiffuse( int p_iIndex, float const * p_pColour );
		void SetLightSpecular( int p_iIndex, float const * p_pColour );
		void SetLightPosition( int p_iIndex, float const * p_pPosition );
		//! 16 floats, in the engine's stored order.
		void SetLightOrientation( int p_iIndex, float const * p_pMatrix );
		void SetLightAttenuation( int p_iIndex, float const * p_pAttenuation );
		void SetLightExponent( int p_iIndex, float p_fExponent );
		void SetLightCutOff( int p_iIndex, float p_fCutOff );
		void SetMaterialAmbient( float const * p_pColour );
		void SetMaterialDiffuse( float const * p_pColour );
		void SetMaterialEmissive( float const * p_pColour );
		void SetMaterialSpecular( float const * p_pColour );
		void SetMaterialShininess( float p_fShininess );

	private:
		template< class W >
		void _write( std::shared_ptr< W > const & p_pVariable, int p_iIndex, float const * p_pValues, unsigned p_uiCount );
		template< class W >
		void _writeColour( std::shared_ptr< W > const & p_pVariable, float const * p_pColour );
		template< class W, class V >
		std::shared_ptr< W > _declare( char const * p_szName, unsigned p_uiCount );
		//! The built-in's upload to the pixel stage, when that stage has no variable of the name.
		template< class W >
		void _mirror( std::shared_ptr< W > const & p_pVariable );

	private:
		std::set< int > m_setFreeLights;
		std::shared_ptr< Point4Variable > m_pAmbientLight;
		std::shared_ptr< Point4Variable > m_pLightsAmbient;
		std::shared_ptr< Point4Variable > m_pLightsDiffuse;
		std::shared_ptr< Point4Variable > m_pLightsSpecular;
		std::shared_ptr< Point4Variable > m_pLightsPosition;
		std::shared_ptr< Matrix4Variable > m_pLightsOrientation;
		std::shared_ptr< Point3Variable > m_pLightsAttenuation;
		std::shared_ptr< FloatVariable > m_pLightsExponent;
		std::shared_ptr< FloatVariable > m_pLightsCutOff;
		std::shared_ptr< Point4Variable > m_pMatAmbient;
		std::shared_ptr< Point4Variable > m_pMatDiffuse;
		std::shared_ptr< Point4Variable > m_pMatEmissive;
		std::shared_ptr< Point4Variable > m_pMatSpecular;
		std::shared_ptr< FloatVariable > m_pMatShininess;
		//! The light table's generation last taken; 0 for none.
		uint64_t m_uiLightGeneration;
	};
}
