#pragma once

#include "D3d9Layer/D3d9Core.h"
#include "D3d9Layer/D3dx9ConstantTable.h"

namespace Trivet
{
	namespace D3d9
	{
		//! A compiled stage as an OpenGL separable program: made at its first draw, its constant block uploaded when it changed.
		class ShaderStage
		{
		public:
			ShaderStage( std::shared_ptr< DeviceCore > p_pCore, std::shared_ptr< CompiledShader > p_pCompiled );
			~ShaderStage();
			ShaderStage( ShaderStage const & ) = delete;
			ShaderStage & operator=( ShaderStage const & ) = delete;

			//! The program, its constants up to date, on the current context; 0 when it cannot be built (logged once).
			unsigned Prepare();
			CompiledShader const & GetCompiled()const { return *m_pCompiled; }

		private:
			bool _build();
			void _upload();

		private:
			std::shared_ptr< DeviceCore > m_pCore;
			std::shared_ptr< CompiledShader > m_pCompiled;
			unsigned m_uiProgram;
			bool m_bFailed;
			uint64_t m_uploaded;
			std::vector< int > m_locations;
		};

		class VertexShader : public RefCounted< IDirect3DVertexShader9 >
		{
		public:
			VertexShader( std::shared_ptr< DeviceCore > p_pCore, std::shared_ptr< CompiledShader > p_pCompiled );
			ShaderStage & GetStage() { return m_stage; }

		private:
			~VertexShader()override = default;

		private:
			ShaderStage m_stage;
		};

		class PixelShader : public RefCounted< IDirect3DPixelShader9 >
		{
		public:
			PixelShader( std::shared_ptr< DeviceCore > p_pCore, std::shared_ptr< CompiledShader > p_pCompiled );
			ShaderStage & GetStage() { return m_stage; }

		private:
			~PixelShader()override = default;

		private:
			ShaderStage m_stage;
		};
	}
}
