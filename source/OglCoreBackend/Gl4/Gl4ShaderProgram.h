#pragma once

#include "OglCoreBackend/Gl4/GlUboVariable.h"
#include "OglCoreBackend/Gl4/GlUniformBufferObject.h"

#include "GlCommon/GlShaderProgram.h"

#include <set>

namespace Trivet3D
{
	//! A GLSL program that takes lights and material through the uniform blocks "in_Lights" (binding
	//! point 0) and "in_Material" (binding point 1). Not created by the render system: the OpenGL 3
	//! program (single uniforms) is the one in use.
	class Gl4ShaderProgram : public GlShaderProgram
	{
	public:
		static constexpr int LightCount = 8;
		static constexpr uint32_t LightsBinding = 0;
		static constexpr uint32_t MaterialBinding = 1;

	public:
		Gl4ShaderProgram();
		Gl4ShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile );
		~Gl4ShaderProgram()override;

		//! Links, then builds both blocks on the program (a block the shader does not declare stays empty).
		bool Link()override;
		//! The program's variables, then the blocks that changed.
		void ApplyAllVariables()override;
		void End()override;

		//! Builds the two blocks and their members on a linked GL program.
		void BuildBlocks( uint32_t p_uiProgram );
		std::shared_ptr< GlUniformBufferObject > GetUniformBuffer( Trivet::String const & p_strName )const;

		int AssignLight();
		//! -1 logs "coin"; slots outside 0 to 7 are refused.
		void FreeLight( int p_iSlot );

		void SetLightAmbient( int p_iSlot, Trivet::Math::Point< float, 4 > const & p_ptValue );
		void SetLightDiffuse( int p_iSlot, Trivet::Math::Point< float, 4 > const & p_ptValue );
		void SetLightSpecular( int p_iSlot, Trivet::Math::Point< float, 4 > const & p_ptValue );
		void SetLightPosition( int p_iSlot, Trivet::Math::Point< float, 4 > const & p_ptValue );
		void SetLightAttenuation( int p_iSlot, Trivet::Math::Point< float, 3 > const & p_ptValue );
		void SetLightOrientation( int p_iSlot, Trivet::Math::SquareMatrix< float, 4 > const & p_mtxValue );
		void SetLightExponent( int p_iSlot, float p_fValue );
		void SetLightCutOff( int p_iSlot, float p_fValue );
		void SetMaterialAmbient( Trivet::Math::Point< float, 4 > const & p_ptValue );
		void SetMaterialDiffuse( Trivet::Math::Point< float, 4 > const & p_ptValue );
		void SetMaterialSpecular( Trivet::Math::Point< float, 4 > const & p_ptValue );
		void SetMaterialEmissive( Trivet::Math::Point< float, 4 > const & p_ptValue );
		void SetMaterialShininess( float p_fValue );

	private:
		template< class V > std::shared_ptr< V > _member( GlUniformBufferObject & p_block, char const * p_szName, uint32_t p_uiElements );

	private:
		std::shared_ptr< GlUniformBufferObject > m_pLights;
		std::shared_ptr< GlUniformBufferObject > m_pMaterial;
		std::shared_ptr< GlUboPointVariable< 4 > > m_pLightsAmbient;
		std::shared_ptr< GlUboPointVariable< 4 > > m_pLightsDiffuse;
		std::shared_ptr< GlUboPointVariable< 4 > > m_pLightsSpecular;
		std::shared_ptr< GlUboPointVariable< 4 > > m_pLightsPosition;
		std::shared_ptr< GlUboPointVariable< 3 > > m_pLightsAttenuation;
		std::shared_ptr< GlUboMatrixVariable > m_pLightsOrientation;
		std::shared_ptr< GlUboOneVariable > m_pLightsExponent;
		std::shared_ptr< GlUboOneVariable > m_pLightsCutOff;
		std::shared_ptr< GlUboPointVariable< 4 > > m_pMatAmbient;
		std::shared_ptr< GlUboPointVariable< 4 > > m_pMatDiffuse;
		std::shared_ptr< GlUboPointVariable< 4 > > m_pMatEmissive;
		std::shared_ptr< GlUboPointVariable< 4 > > m_pMatSpecular;
		std::shared_ptr< GlUboOneVariable > m_pMatShininess;
		std::set< int > m_setFreeLights;
	};
}
