#pragma once

// A compiled HLSL stage of the layer: its GLSL, the translator's reflection and the constant block that
// its constant table writes and its shader object uploads at draw.

#include "D3d9Layer/D3dx9Shader.h"

#include "ShaderTranslator/ShaderTypes.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Trivet
{
	namespace D3d9
	{
		//! One constant of a compiled stage and where its values lie in the block.
		struct ShaderConstant
		{
			//! Index of its uniform in the reflection.
			std::size_t m_uiUniform = 0;
			//! Its D3DXREGISTER_SET.
			UINT m_uiRegisterSet = 0;
			//! The first Direct3D register it takes and how many (a sampler: its sampler register).
			UINT m_uiRegister = 0;
			UINT m_uiRegisterCount = 0;
			//! First 32-bit value of the constant in the block, and the values of one element.
			UINT m_uiOffset = 0;
			UINT m_uiElementValues = 0;
			//! 1 for a single value.
			UINT m_uiElements = 1;
		};

		//! A stage compiled by D3DXCompileShader, shared by its code buffer, its constant table and the shaders made from it.
		class CompiledShader
		{
		public:
			CompiledShader( Shader::eSTAGE p_eStage, Shader::TranslatedShader p_shader );

			Shader::eSTAGE GetStage()const { return m_eStage; }
			Shader::TranslatedShader const & GetShader()const { return m_shader; }
			std::vector< ShaderConstant > const & GetConstants()const { return m_constants; }
			//! The constant a handle names (its handle or its name), or null.
			ShaderConstant const * Find( D3DXHANDLE p_hConstant )const;
			D3DXHANDLE GetHandle( ShaderConstant const & p_constant )const;
			//! Writes p_uiCount values from p_uiFirst on, as floats or converted to the constant's type.
			void WriteFloats( ShaderConstant const & p_constant, UINT p_uiFirst, float const * p_pValues, UINT p_uiCount );
			void WriteInts( ShaderConstant const & p_constant, UINT p_uiFirst, INT const * p_pValues, UINT p_uiCount );
			//! A copy of the block (32-bit floats, ints or uints as each constant's type says).
			std::vector< uint32_t > GetBlock()const;
			//! A number that changes with each write.
			uint64_t GetVersion()const;

		private:
			Shader::eSTAGE m_eStage;
			Shader::TranslatedShader m_shader;
			std::vector< ShaderConstant > m_constants;
			mutable std::mutex m_mutex;
			std::vector< uint32_t > m_block;
			uint64_t m_version;
		};

		//! Builds the compiled stage a code buffer made by D3DXCompileShader names, or null for any other code.
		std::shared_ptr< CompiledShader > FindCompiledShader( DWORD const * p_pFunction );
	}
}
