#pragma once

#include "CgRuntime/CgProfileLayer.h"

#include "D3d9Layer/D3dx9Shader.h"

#include <set>

namespace Trivet
{
	namespace Cg
	{
		class CgD3d9Program;

		//! The runtime's Direct3D 9 side: the device, the programs loaded on it, the compiler of its profiles.
		/*!
		Every call needs the registry's lock held.
		*/
		class CgD3d9Layer : public CgProfileLayer
		{
		public:
			static CgD3d9Layer & Get();

			//! 0 vertex, 1 pixel, -1 for another profile.
			static int StageIndex( CGprofile p_eProfile );
			//! The program's Direct3D 9 side, or null for a handle that is not a live Direct3D 9 program.
			static CgD3d9Program * Find( CGprogram p_program );

			bool Accepts( CGprofile p_eProfile )const override;
			std::unique_ptr< CgLayerProgram > Compile( std::string const & p_strSource, CGprofile p_eProfile, std::string const & p_strEntry
				, std::vector< Trivet::Shader::UniformInfo > & p_arrayUniforms, std::string & p_strError )override;

			void SetDevice( IDirect3DDevice9 * p_pDevice );
			IDirect3DDevice9 * GetDevice()const { return m_pDevice; }
			void AddLoaded( CgD3d9Program * p_pProgram ) { m_setLoaded.insert( p_pProgram ); }
			void RemoveLoaded( CgD3d9Program * p_pProgram ) { m_setLoaded.erase( p_pProgram ); }

		private:
			CgD3d9Layer() = default;

		private:
			IDirect3DDevice9 * m_pDevice = nullptr;
			std::set< CgD3d9Program * > m_setLoaded;
		};

		//! A Direct3D 9 program: its code buffer and constant table, and its shader once loaded.
		class CgD3d9Program : public CgLayerProgram
		{
		public:
			CgD3d9Program( int p_iStage, ID3DXBuffer * p_pCode, ID3DXConstantTable * p_pTable );
			~CgD3d9Program()override;
			CgD3d9Program( CgD3d9Program const & ) = delete;
			CgD3d9Program & operator=( CgD3d9Program const & ) = delete;

			void Upload( CGparameter p_parameter )override;
			HRESULT Load( IDirect3DDevice9 * p_pDevice );
			void Unload();
			bool IsLoaded()const { return m_pVertexShader || m_pPixelShader; }
			HRESULT Bind( IDirect3DDevice9 * p_pDevice );
			ID3DXConstantTable * GetTable()const { return m_pTable; }

		private:
			int m_iStage;
			ID3DXBuffer * m_pCode;
			ID3DXConstantTable * m_pTable;
			IDirect3DVertexShader9 * m_pVertexShader = nullptr;
			IDirect3DPixelShader9 * m_pPixelShader = nullptr;
		};
	}
}
